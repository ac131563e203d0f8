// A file the sweep writes: written beside its place under a temporary name and renamed
// into place once complete, so that no half-written file is ever left, and an old file
// stays as it was until the new one is whole. The temporary file goes on every way out:
// an error, an exception, and every signal that ends the process from outside it (the
// interrupt, a hang-up, a reader of standard output gone, ...).
//
// A name that is no regular file (a terminal, a pipe, /dev/null) is written directly:
// renaming over it would replace the device.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace root_sweep {

// Why the file could not be written, in a sentence for standard error.
class OutputError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

class OutputFile {
  public:
    // Creates the temporary file beside `path` (or opens a non-regular file); throws
    // OutputError when it cannot, before anything is computed.
    explicit OutputFile(std::string path);
    // Removes the temporary file unless commit() has renamed it.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void write(std::string_view text);
    // Flushes the file to the disk and renames it into place.
    void commit();

  private:
    [[noreturn]] void fail(const std::string& what);

    std::string path_;       // the name the user gave
    std::string temporary_;  // empty when writing `path_` directly
    int descriptor_ = -1;
    int removalSlot_ = -1;  // where the signal handler finds the temporary name
};

}  // namespace root_sweep
