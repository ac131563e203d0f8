// Work shared among threads, in pieces each of which writes only its own results: the
// results are the same whatever the number of threads.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "root_sweep/mpfr_number.h"

namespace root_sweep {

using ProgressCounter = std::atomic<std::uint64_t>;

// Runs work(piece) for every piece in [0, pieces), on `threads` threads (the calling one
// among them), each taking the next piece when it is done with one. Every thread gives
// back MPFR's caches of its own before it ends.
template <typename Work>
void forEachPiece(std::uint64_t pieces, unsigned threads, Work work) {
    std::atomic<std::uint64_t> next{0};
    const auto takePieces = [&] {
        for (std::uint64_t piece; (piece = next.fetch_add(1)) < pieces;) work(piece);
    };
    std::vector<std::thread> helpers;
    const std::uint64_t helperCount = std::min<std::uint64_t>(threads, pieces);
    for (std::uint64_t i = 1; i < helperCount; ++i) {
        helpers.emplace_back([&] {
            takePieces();
            releaseThreadCaches();
        });
    }
    takePieces();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace root_sweep
