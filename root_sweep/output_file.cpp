#include "root_sweep/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace root_sweep {
namespace {

// The temporary files' names, for the signal handler: one fixed buffer for each file
// that may be open at once (the data and the figure), filled before its flag is set and
// its flag cleared before the name is freed.
constexpr int removalSlots = 4;
char pendingRemoval[removalSlots][4096];
volatile std::sig_atomic_t removalPending[removalSlots] = {};

// Every signal whose default action ends the process and that may come from outside
// it: the interrupt and quit keys, a hang-up, a kill, a reader of standard output that
// has gone (SIGPIPE: `roots-sweep --tsv data.tsv | head -1`), a file size or processor
// time limit, a timer.
constexpr int removalSignals[] = {SIGINT,  SIGQUIT, SIGHUP,  SIGTERM, SIGPIPE,
                                  SIGXFSZ, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2};

// Async-signal-safe: unlink, then the signal's default action.
extern "C" void removeAndRaise(int signalNumber) {
    for (int slot = 0; slot < removalSlots; ++slot) {
        if (removalPending[slot]) unlink(pendingRemoval[slot]);
    }
    std::signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// The slot the name takes, or -1 when none is free (the file is then removed on every
// way out but a signal). Called with the removal signals held.
int removeOnSignals(const std::string& name) {
    if (name.size() >= sizeof pendingRemoval[0]) return -1;
    int slot = 0;
    while (slot < removalSlots && removalPending[slot]) ++slot;
    if (slot == removalSlots) return -1;
    std::memcpy(pendingRemoval[slot], name.c_str(), name.size() + 1);
    removalPending[slot] = 1;
    for (const int signalNumber : removalSignals) {
        struct sigaction action {};
        action.sa_handler = removeAndRaise;
        sigemptyset(&action.sa_mask);
        // An ignored signal stays ignored (nohup).
        struct sigaction previous {};
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler != SIG_IGN) sigaction(signalNumber, &action, nullptr);
    }
    return slot;
}

void stopRemovingOnSignals(int slot) {
    if (slot >= 0) removalPending[slot] = 0;
}

std::string errorText(int code) {
    return std::strerror(code);
}

// The folder part of a name: "out/a.tsv" -> "out/", "a.tsv" -> "".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Where a symbolic link leads, so that the file it names is replaced and the link kept.
std::string resolved(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) return path;
    std::string result = real;
    std::free(real);
    return result;
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    struct stat status {};
    if (stat(path_.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        if (S_ISDIR(status.st_mode)) fail("it is a folder");
        descriptor_ = open(path_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (descriptor_ < 0) fail(errorText(errno));
        return;
    }
    const std::string target = resolved(path_);
    const std::size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = folderOf(target) + "." + base + ".XXXXXX";
    // Signals are held while the name exists and is not yet known to the handler.
    sigset_t held, previous;
    sigemptyset(&held);
    for (const int signalNumber : removalSignals) sigaddset(&held, signalNumber);
    sigprocmask(SIG_BLOCK, &held, &previous);
    descriptor_ = mkostemp(name.data(), O_CLOEXEC);
    const int code = errno;
    if (descriptor_ >= 0) {
        temporary_ = name;
        removalSlot_ = removeOnSignals(temporary_);
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (descriptor_ < 0) fail(errorText(code));
    // mkostemp makes the file for its owner alone; a new file gets what the umask leaves.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor_, 0666 & ~mask);
}

OutputFile::~OutputFile() {
    if (descriptor_ >= 0) close(descriptor_);
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
        stopRemovingOnSignals(removalSlot_);
    }
}

void OutputFile::write(std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(descriptor_, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) fail(errorText(errno));
        text.remove_prefix(std::size_t(written));
    }
}

void OutputFile::commit() {
    if (temporary_.empty()) {
        const int result = close(descriptor_);
        descriptor_ = -1;
        if (result != 0) fail(errorText(errno));
        return;
    }
    if (fsync(descriptor_) != 0) fail(errorText(errno));
    const int result = close(descriptor_);
    descriptor_ = -1;
    if (result != 0) fail(errorText(errno));
    if (rename(temporary_.c_str(), resolved(path_).c_str()) != 0) fail(errorText(errno));
    temporary_.clear();
    stopRemovingOnSignals(removalSlot_);
}

void OutputFile::fail(const std::string& what) {
    throw OutputError("cannot write " + path_ + ": " + what);
}

}  // namespace root_sweep
