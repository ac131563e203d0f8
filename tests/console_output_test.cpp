// The console output unit on real descriptors. Each case runs in a child process whose
// descriptor 1 is the object under test; the child writes statements through a fresh
// unit on its standard output and ends with the outcome.
#include "report_output/console_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"
#include "report_output/statement_failure.h"
#include "run_control/error_report.h"
#include "run_control/traceback.h"
#include "tests/support/child_process.h"
#include "tests/support/pipe.h"
#include "tests/support/report_lines.h"

namespace zolvex::report_output {
namespace {

using testing::ChildOutcome;
using testing::ChildProcess;
using testing::ChildStreams;
using testing::Pipe;
using testing::runInChild;
using testing::splitCrLfLines;

// One statement per text on a fresh console unit; a failure is reported as the run
// would report it (a severe report ends the child with the message number).
void writeStatements(const std::vector<std::string>& texts) {
    platform::prepareProcess();
    run_control::createTracebackContext();
    setStatementFailureReporter(run_control::reportFailedStatement);
    ConsoleOutputDevice device;
    RecordWriter unit(device, consoleOutputUnitNumber, consoleOutputUnitName);
    for (const std::string& text : texts) {
        Statement statement(unit);
        if (!statement.begun().ok()) reportStatementFailure(statement.begun(), unit);
        Status status = statement.append(text);
        if (status.ok()) status = statement.endStatement();
        if (!status.ok()) reportStatementFailure(status, unit);
    }
}

// Reads until `wanted` bytes have come or 10 s have passed without any.
std::string readBytes(int descriptor, std::size_t wanted) {
    std::string got;
    while (got.size() < wanted) {
        pollfd watch{descriptor, POLLIN, 0};
        if (poll(&watch, 1, 10000) <= 0) break;
        char chunk[65536];
        const ssize_t n = read(descriptor, chunk, std::min(sizeof chunk, wanted - got.size()));
        if (n <= 0) break;
        got.append(chunk, static_cast<std::size_t>(n));
    }
    return got;
}

std::string readAll(int descriptor) {
    return readBytes(descriptor, SIZE_MAX);
}

// A regular file holding `older`, open for writing without truncation at `offset`, or
// for appending (as `>>` opens it: at offset 0, every write landing at the end).
struct OlderFile {
    char path[64] = "/tmp/console-output-XXXXXX";
    int descriptor = mkstemp(path);
    OlderFile(const std::string& older, off_t offset, bool appending = false) {
        EXPECT_EQ(write(descriptor, older.data(), older.size()),
                  static_cast<ssize_t>(older.size()));
        lseek(descriptor, offset, SEEK_SET);
        if (appending) fcntl(descriptor, F_SETFL, O_APPEND);
    }
    ~OlderFile() {
        close(descriptor);
        unlink(path);
    }
    std::string contents() const {
        const int reader = open(path, O_RDONLY);
        std::string all = readAll(reader);
        close(reader);
        return all;
    }
};

TEST(ConsoleOutput, DiskFileHoldsExactlyTheRecordsAndNothingOlderAfterThem) {
    const std::string older(500, '#');
    const std::string records = "first  \r\n\r\n+last\r\n";
    struct {
        const char* name;
        off_t offset;
        bool appending;
        std::string expected;
    } const cases[] = {
        {"written from the start", 0, false, records},
        {"written after a kept head", 7, false, "#######" + records},
        // The records land after what the file held, which is kept whole.
        {"opened for appending", 0, true, older + records},
    };
    for (const auto& c : cases) {
        OlderFile file(older, c.offset, c.appending);
        const ChildOutcome outcome = runInChild(
            [] {
                writeStatements({"first  ", "", "+last"});
            },
            {.standardOutput = file.descriptor});
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << c.name;
        EXPECT_EQ(file.contents(), c.expected) << c.name;
        EXPECT_EQ(outcome.standardError, "") << c.name;
    }
}

// A file that takes writes but no cut (a memory file sealed against shrinking, as wine's
// handle of a Linux shell's descriptor refuses the cut): every record goes out all the
// same. Older data left after the first record is told of once, on standard error, and
// the run goes on; a first record that covers all of it leaves nothing to tell.
TEST(ConsoleOutput, FileThatCannotBeCutStillTakesEveryRecord) {
    const std::string records = "first  \r\n\r\n+last\r\n";
    const std::string warning =
        "zolvex: the file of standard output cannot be cut, older data may follow the report: " +
        std::string(std::strerror(EPERM)) + "\r\n";
    struct {
        const char* name;
        std::string older;
        std::string expected;
        std::string standardError;
    } const cases[] = {
        {"older data longer than the records", std::string(40, '#'),
         records + std::string(40 - records.size(), '#'), warning},
        {"older data shorter than the first record", "###", records, ""},
    };
    for (const auto& c : cases) {
        const int file = memfd_create("older", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        ASSERT_GE(file, 0) << std::strerror(errno);
        ASSERT_EQ(write(file, c.older.data(), c.older.size()),
                  static_cast<ssize_t>(c.older.size()));
        ASSERT_EQ(fcntl(file, F_ADD_SEALS, F_SEAL_SHRINK), 0) << std::strerror(errno);
        lseek(file, 0, SEEK_SET);
        const ChildOutcome outcome = runInChild(
            [] {
                writeStatements({"first  ", "", "+last"});
            },
            {.standardOutput = file});
        EXPECT_TRUE(outcome.exited && outcome.code == 0) << c.name << outcome.standardError;
        EXPECT_EQ(outcome.standardError, c.standardError) << c.name;
        std::string contents(c.expected.size() + 1, '\0');
        contents.resize(static_cast<std::size_t>(pread(file, contents.data(), contents.size(), 0)));
        EXPECT_EQ(contents, c.expected) << c.name;
        close(file);
    }
}

TEST(ConsoleOutput, EachRecordIsOneWriteWithItsCrLf) {
    // A sequenced-packet socket keeps the boundary of every write.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0);
    const std::string longText(200, 'z');
    const ChildOutcome outcome = runInChild(
        [&] {
            writeStatements({"x1a:          -0.02501488", "", longText});
        },
        {.standardOutput = ends[1]});
    close(ends[1]);
    std::vector<std::string> writes;
    char packet[4096];
    for (ssize_t n; (n = recv(ends[0], packet, sizeof packet, MSG_DONTWAIT)) > 0;) {
        writes.emplace_back(packet, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    EXPECT_TRUE(outcome.exited && outcome.code == 0);
    EXPECT_EQ(writes, (std::vector<std::string>{"x1a:          -0.02501488\r\n", "\r\n",
                                                longText + "\r\n"}));
}

TEST(ConsoleOutput, PipeCarriesEachRecordBeforeTheNextStatement) {
    Pipe output, go;
    ChildProcess child(
        [&] {
            writeStatements({"Apasa orice tasta"});
            char token;
            if (read(go.readEnd, &token, 1) != 1) _exit(90);  // the test never said go
            writeStatements({"after"});
        },
        {.standardOutput = output.writeEnd});
    output.closeWrite();
    EXPECT_EQ(readBytes(output.readEnd, 19), "Apasa orice tasta\r\n");
    EXPECT_EQ(write(go.writeEnd, "g", 1), 1);
    EXPECT_EQ(readAll(output.readEnd), "after\r\n");
    const ChildOutcome outcome = child.finish();
    EXPECT_TRUE(outcome.exited && outcome.code == 0);
}

TEST(ConsoleOutput, FullNonBlockingPipeLosesAndRepeatsNothing) {
    Pipe output;
    fcntl(output.writeEnd, F_SETPIPE_SZ, 4096);
    fcntl(output.writeEnd, F_SETFL, O_NONBLOCK);
    std::string record;
    for (int i = 0; i < 300000; ++i) record += static_cast<char>('A' + i % 23);
    ChildProcess child(
        [&] {
            writeStatements({record, "tail"});
        },
        {.standardOutput = output.writeEnd});
    output.closeWrite();
    const std::string delivered = readAll(output.readEnd);
    EXPECT_TRUE(delivered == record + "\r\ntail\r\n") << "got " << delivered.size() << " bytes";
    const ChildOutcome outcome = child.finish();
    EXPECT_TRUE(outcome.exited && outcome.code == 0);
}

// The scheduling state of a thread of this process, from /proc: 'S' while it sleeps, as
// a writer blocked on a full pipe does.
char threadState(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), {}};
    const std::size_t nameEnd = text.rfind(')');  // the name may hold blanks and ')'
    return nameEnd == std::string::npos || nameEnd + 2 >= text.size() ? '?' : text[nameEnd + 2];
}

// Checks the condition until it holds, or gives up after 10 s.
template <typename Condition>
bool waitUntil(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// Nothing in the program interrupts a write, but the writer's contract holds for
// a handler installed without SA_RESTART: a write interrupted part way (a short count)
// or before it took anything (EINTR) goes on where it stopped. The pipe holds one page;
// each time the writer sleeps on it full, part way through a write, a second thread
// interrupts it twice: the first ends that write short, the second finds it asleep again
// in the next write, which the pipe still full lets take nothing. Only then does the
// test read the pipe empty, and the writer goes on to fill it again.
TEST(ConsoleOutput, InterruptedWriteGoesOnWhereItStopped) {
    Pipe output, readNow;
    fcntl(output.writeEnd, F_SETPIPE_SZ, 4096);
    std::string record;
    for (int i = 0; i < 200000; ++i) record += static_cast<char>('a' + i % 26);
    ChildProcess child(
        [&] {
            static std::atomic<int> interruptions{0};
            struct sigaction interrupt {};
            interrupt.sa_handler = [](int) { ++interruptions; };
            sigemptyset(&interrupt.sa_mask);
            interrupt.sa_flags = 0;  // no SA_RESTART
            sigaction(SIGWINCH, &interrupt, nullptr);
            const pthread_t writer = pthread_self();
            const pid_t writerThread = gettid();
            std::atomic<bool> written{false};
            std::thread interrupter([&] {
                for (;;) {
                    for (int interruption = 0; interruption < 2; ++interruption) {
                        if (!waitUntil(
                                [&] { return written || threadState(writerThread) == 'S'; })) {
                            _exit(92);  // the writer neither slept nor finished
                        }
                        if (written) return;
                        const int before = interruptions;
                        pthread_kill(writer, SIGWINCH);
                        if (!waitUntil([&] { return interruptions > before; })) _exit(93);
                    }
                    if (write(readNow.writeEnd, "r", 1) != 1) _exit(94);
                }
            });
            writeStatements({record, "tail"});
            written = true;
            interrupter.join();
            if (interruptions < 2) _exit(91);  // the writer was never interrupted: no test
        },
        {.standardOutput = output.writeEnd});
    output.closeWrite();
    readNow.closeWrite();
    // One pipeful each time the child says so; the rest once it has ended.
    std::string delivered;
    while (readBytes(readNow.readEnd, 1) == "r") delivered += readBytes(output.readEnd, 4096);
    delivered += readAll(output.readEnd);
    EXPECT_TRUE(delivered == record + "\r\ntail\r\n") << "got " << delivered.size() << " bytes";
    const ChildOutcome outcome = child.finish();
    EXPECT_TRUE(outcome.exited && outcome.code == 0) << outcome.code << outcome.standardError;
}

TEST(ConsoleOutput, ClosedStandardOutputDropsRecordsSilently) {
    const ChildOutcome outcome = runInChild(
        [] {
            writeStatements({"one", "two"});
        },
        {.standardOutput = ChildStreams::closed});
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 0);  // every statement succeeded
    EXPECT_EQ(outcome.standardError, "");
}

// The report of a failed write: system-error line, message 38, then the traceback.
void expectWriteErrorReport(const ChildOutcome& outcome, int osError) {
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 38);
    const std::vector<std::string> lines = splitCrLfLines(outcome.standardError);
    ASSERT_GE(lines.size(), 4u) << outcome.standardError;
    EXPECT_EQ(lines[0], std::string("zolvex: ") + strerror(osError));
    EXPECT_EQ(lines[1], "zolvex: severe (38): error during write, unit -1, file CONOUT$");
    EXPECT_EQ(lines[2].substr(0, 19), "Image              ");
}

TEST(ConsoleOutput, DeviceFullIsAWriteErrorReportedWithItsSystemError) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    const ChildOutcome outcome =
        runInChild([] { writeStatements({"lost"}); }, {.standardOutput = full});
    close(full);
    expectWriteErrorReport(outcome, ENOSPC);
}

TEST(ConsoleOutput, ReaderGoneIsAWriteErrorAfterTheRecordsItRead) {
    Pipe output, go;
    ChildProcess child(
        [&] {
            output.closeRead();  // the child's copy would keep the pipe's reader alive
            writeStatements({"kept"});
            char token;
            if (read(go.readEnd, &token, 1) != 1) _exit(90);
            writeStatements({"lost"});
        },
        {.standardOutput = output.writeEnd});
    output.closeWrite();
    EXPECT_EQ(readBytes(output.readEnd, 6), "kept\r\n");
    output.closeRead();
    EXPECT_EQ(write(go.writeEnd, "g", 1), 1);
    expectWriteErrorReport(child.finish(), EPIPE);
}

TEST(ConsoleOutput, FileThatCannotGrowKeepsTheRecordsWrittenBeforeTheFailure) {
    OlderFile file(std::string(100, '#'), 0);
    const ChildOutcome outcome = runInChild(
        [] {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit sixBytes{6, 6};  // "kept" and its CR LF, nothing more
            setrlimit(RLIMIT_FSIZE, &sixBytes);
            writeStatements({"kept", "lost"});
        },
        {.standardOutput = file.descriptor});
    expectWriteErrorReport(outcome, EFBIG);
    EXPECT_EQ(file.contents(), "kept\r\n");
}

}  // namespace
}  // namespace zolvex::report_output
