#!/usr/bin/env python3
"""roots.exe as a person uses it, under wine: in a pseudo-terminal (wine's console
input exists only there), keys typed into it, its exit status and its exact bytes on
pipes and files. Run by run-wine-tests, which sets ROOTS_WINE, ROOTS_WINDOWS_BUILD and
a private WINEPREFIX; ROOTS_UNDER_TEST, when set, names the roots.exe to test in place
of the build's, such as the one that the zip holds."""

import os
import pty
import select
import subprocess
import sys
import tempfile
import threading
import time
import unittest

WINE = os.environ["ROOTS_WINE"]
BUILD = os.environ["ROOTS_WINDOWS_BUILD"]
ROOTS = os.environ.get("ROOTS_UNDER_TEST") or os.path.join(BUILD, "roots.exe")
# "emulator": 32-bit programs run under a user-mode emulator (run-wine-tests tells).
EMULATED = os.environ.get("ROOTS_WINE_ROUTE") == "emulator"

# The report that every run prints, byte for byte: the tests' one copy of it.
with open(os.path.join(os.path.dirname(__file__), "..", "expected_report.txt"), "rb") as f:
    REPORT = f.read()
HEADER = "Image              PC        Routine            Line        Source             "
WRITE_FAILURE = "zolvex: severe (38): error during write, unit -1, file CONOUT$"

# Every wait below has a bound; the first wine start in a fresh prefix takes seconds, and
# an end of the run that writes a traceback takes seconds more on a loaded machine under
# the 32-bit emulator.
START_BOUND = 60
EXIT_BOUND = 60


def _make_controlling_terminal():
    os.setsid()
    import fcntl
    import termios

    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class WineSession:
    """A Windows program under wine with a pseudo-terminal as its console. Standard
    output and standard error go where the test says: a pipe (the default) or a file
    descriptor."""

    def __init__(self, arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, cwd=None):
        self.master, slave = pty.openpty()
        self.process = subprocess.Popen(
            [WINE] + arguments,
            stdin=slave,
            stdout=stdout,
            stderr=stderr,
            cwd=cwd,
            preexec_fn=_make_controlling_terminal,
        )
        os.close(slave)
        self.output = b""
        self.errors = b""
        # Held while the streams grow; notified at every chunk and at every stream's end.
        self._arrived = threading.Condition()
        self._ended = set()
        self._readers = [
            threading.Thread(target=self._drain, args=(self.master, None), daemon=True)
        ]
        for stream, name in ((self.process.stdout, "output"), (self.process.stderr, "errors")):
            if stream is not None:
                self._readers.append(
                    threading.Thread(target=self._drain, args=(stream.fileno(), name), daemon=True)
                )
        for reader in self._readers:
            reader.start()

    def _drain(self, fd, name):
        # The terminal side is drained too: wine draws on it, and a full terminal
        # would stop the program.
        while True:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                chunk = b""
            with self._arrived:
                if not chunk:
                    self._ended.add(name)
                    self._arrived.notify_all()
                    return
                if name is not None:
                    setattr(self, name, getattr(self, name) + chunk)
                    self._arrived.notify_all()

    def _wait_for(self, name, arrived, bound):
        """Waits until the stream's bytes so far satisfy arrived, or the stream has
        ended, or the bound passes; returns arrived's last answer."""
        with self._arrived:
            self._arrived.wait_for(
                lambda: arrived(getattr(self, name)) or name in self._ended, timeout=bound
            )
            return arrived(getattr(self, name))

    def wait_for_output(self, ending, bound=START_BOUND):
        return self._wait_for("output", lambda output: output.endswith(ending), bound)

    def wait_for_errors(self, text, bound=START_BOUND):
        return self._wait_for("errors", lambda errors: text in errors, bound)

    def type(self, keys):
        os.write(self.master, keys)

    def processor_ticks(self):
        """The processor time the program's process has used, user and system, in clock
        ticks; None once it has ended."""
        try:
            with open("/proc/%d/stat" % self.process.pid) as f:
                # After the name in parentheses: the state is field 3, utime field 14.
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            return None
        if fields[0] in ("Z", "X"):
            return None
        return int(fields[11]) + int(fields[12])

    def keeps_running(self, ticks=5, bound=EXIT_BOUND):
        """True once the program has used `ticks` clock ticks of processor time since the
        call and is still running: a busy wait that has gone round its loop for that
        long after the moment of the call. False when it ends first, or the bound
        passes."""
        start = self.processor_ticks()
        deadline = time.monotonic() + bound
        while start is not None and time.monotonic() < deadline:
            now = self.processor_ticks()
            if now is None:
                return False
            if now - start >= ticks:
                return self.process.poll() is None
            time.sleep(0.01)
        return False

    def wait(self, bound=EXIT_BOUND):
        try:
            status = self.process.wait(timeout=bound)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            status = None
        for reader in self._readers[1:]:
            reader.join(timeout=5)
        return status

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        for stream in (self.process.stdout, self.process.stderr):
            if stream is not None:
                stream.close()
        try:
            os.close(self.master)
        except OSError:
            pass


def crlf_lines(text):
    """The lines of a diagnostic, each of which must end with exactly one CR LF."""
    assert text.endswith("\r\n"), repr(text)
    lines = text[:-2].split("\r\n")
    for line in lines:
        assert "\r" not in line and "\n" not in line, repr(text)
    return lines


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


class ReportAndKeystroke(unittest.TestCase):
    def test_report_on_a_pipe_then_a_typed_key_ends_the_run(self):
        # A letter, a cursor key, a function key with and without a modifier.
        for keys in [b"a", b"\x1b[A", b"\x1bOP", b"\x1b[1;2P", b"\x1b[1;5C"]:
            with self.subTest(keys=keys):
                session = WineSession([ROOTS])
                try:
                    self.assertTrue(session.wait_for_output(b"Apasa orice tasta\r\n"), session.output)
                    self.assertEqual(session.output, REPORT)
                    self.assertTrue(session.keeps_running(), "ended before any key")
                    session.type(keys)
                    self.assertEqual(session.wait(), 0)
                    self.assertEqual(session.output, REPORT)
                    self.assertEqual(session.errors, b"")
                finally:
                    session.close()

    def test_key_typed_ahead_ends_the_wait_at_once(self):
        session = WineSession([ROOTS])
        try:
            session.type(b"q")
            self.assertEqual(session.wait(START_BOUND), 0)
            self.assertEqual(session.output, REPORT)
        finally:
            session.close()


def unix_process_of(command_word, launcher):
    """The unix process whose command line has command_word and does not run the
    launcher; None when there is none."""
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                words = f.read().decode(errors="replace").split("\0")
        except OSError:
            continue
        if command_word in words and not any(word.endswith(launcher) for word in words):
            return int(entry)
    return None


def main_thread_activity(pid):
    """The state, processor ticks and count of waits of the process's main thread, on
    which wine runs the program's own main thread; None once it has gone. A thread that
    looks for anything again and again, with or without a pause, changes its ticks or its
    count."""
    base = "/proc/%d/task/%d/" % (pid, pid)
    try:
        with open(base + "stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        with open(base + "status") as f:
            waits = [line for line in f if line.startswith("voluntary_ctxt_switches")]
    except OSError:
        return None
    return fields[0], int(fields[11]) + int(fields[12]), waits


def taskkill(windows_pid):
    subprocess.run(
        [WINE, "taskkill", "/F", "/PID", windows_pid],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
        timeout=START_BOUND,
    )


def run_for_ticks(ticks):
    """Lets this thread run for that many clock ticks of processor time: a span in which a
    program that looks again and again gets some of the processor, however busy the
    machine."""
    start = time.thread_time()
    while time.thread_time() - start < ticks / os.sysconf("SC_CLK_TCK"):
        pass


class WithoutAConsole(unittest.TestCase):
    """A process with no console (DETACHED_PROCESS) gets no key and no console event: the
    wait says how to end it, and sleeps until the process is ended from outside."""

    def test_wait_says_how_to_end_it_and_sleeps(self):
        launcher = "detached-process.exe"
        roots = windows_path(ROOTS)
        session = WineSession([os.path.join(BUILD, launcher), roots])
        windows_pid = None
        try:
            self.assertTrue(session.wait_for_errors(b" ends it\r\n"), session.errors)
            # Standard output has its own reader: the report, written before the line on
            # standard error, may reach the test after it.
            self.assertTrue(session.wait_for_output(REPORT), session.output)
            self.assertEqual(session.output, REPORT)
            lines = crlf_lines(session.errors.decode())
            self.assertEqual(len(lines), 1, lines)
            prefix = "zolvex: no key can end the wait without a console; taskkill /F /PID "
            self.assertTrue(lines[0].startswith(prefix) and lines[0].endswith(" ends it"), lines)
            self.assertTrue(lines[0][len(prefix) : -len(" ends it")].isdigit(), lines)
            windows_pid = lines[0][len(prefix) : -len(" ends it")]

            pid = unix_process_of(roots, launcher)
            self.assertIsNotNone(pid, "no process runs " + roots)
            deadline = time.monotonic() + START_BOUND
            asleep = main_thread_activity(pid)
            while asleep and asleep[0] != "S" and time.monotonic() < deadline:
                time.sleep(0.01)
                asleep = main_thread_activity(pid)
            self.assertEqual(asleep and asleep[0], "S", "the wait keeps a processor busy")
            run_for_ticks(5)
            self.assertEqual(main_thread_activity(pid), asleep, "the wait woke up")

            taskkill(windows_pid)
            self.assertIsNotNone(session.wait(), "taskkill did not end it")
            self.assertEqual(session.output, REPORT)
        finally:
            # The program has no console, so ending the launcher does not end it.
            if windows_pid is not None and session.process.poll() is None:
                taskkill(windows_pid)
            session.close()


class KeyClassification(unittest.TestCase):
    """The key events wine makes of typed bytes, as the keystroke wait classifies them;
    the probe prints them once its wait has ended, then asks the wait again."""

    CASES = [
        # typed, [(down, character, scan code, control key state, keystroke)]
        (b"a", [(1, 0x61, 0x1E, 0x0000, True), (0, 0x61, 0x1E, 0x0000, False)]),
        # Shift pressed alone ahead of the letter does not count; the letter does.
        (b"A", [(1, 0x00, 0x2A, 0x0010, False), (1, 0x41, 0x1E, 0x0010, True),
                (0, 0x41, 0x1E, 0x0010, False), (0, 0x00, 0x2A, 0x0000, False)]),
        (b"\x1b[A", [(1, 0x00, 0x48, 0x0000, True), (0, 0x00, 0x48, 0x0000, False)]),
        (b"\x1bOP", [(1, 0x00, 0x3B, 0x0000, True), (0, 0x00, 0x3B, 0x0000, False)]),
        # Ctrl alone does not count; Ctrl+Right does.
        (b"\x1b[1;5C", [(1, 0x00, 0x1D, 0x0008, False), (1, 0x00, 0x4D, 0x0008, True),
                        (0, 0x00, 0x4D, 0x0008, False), (0, 0x00, 0x1D, 0x0000, False)]),
    ]

    def test_typed_keys_are_classified_and_stay_pending(self):
        probe = os.path.join(BUILD, "platform-probe.exe")
        for typed, expected in self.CASES:
            with self.subTest(typed=typed):
                session = WineSession([probe, "keys"])
                try:
                    self.assertTrue(session.wait_for_errors(b"waiting\r\n"), session.errors)
                    session.type(typed)
                    self.assertEqual(session.wait(), 0)
                    lines = crlf_lines(session.errors.decode())
                    events = [
                        "event key=1 down=%d char=%02X scan=%02X state=%04X %s"
                        % (down, char, scan, state, "keystroke" if counted else "-")
                        for down, char, scan, state, counted in expected
                    ]
                    self.assertEqual(lines, ["waiting"] + events + ["still pending"])
                finally:
                    session.close()


class FailingWrite(unittest.TestCase):
    def check_write_failure(self, stdout):
        with tempfile.TemporaryFile() as errors:
            session = WineSession([ROOTS], stdout=stdout, stderr=errors)
            try:
                status = session.wait(START_BOUND)
            finally:
                session.close()
            errors.seek(0)
            lines = crlf_lines(errors.read().decode())
        self.assertEqual(status, 38)
        # The system-error line, then the message, then the main thread's traceback.
        self.assertTrue(lines[0].startswith("zolvex: "), lines)
        self.assertNotIn("FormatMessage failed", lines[0])
        self.assertEqual(lines[1], WRITE_FAILURE)
        self.assertEqual(lines[2], HEADER)
        self.assertEqual(lines[3][:19], "roots.exe          ")
        return lines

    def test_full_device(self):
        with open("/dev/full", "wb") as full:
            lines = self.check_write_failure(full)
        self.assertEqual(lines[0], "zolvex: Disk full.")

    def test_pipe_without_reader(self):
        reader, writer = os.pipe()
        os.close(reader)
        try:
            self.check_write_failure(writer)
        finally:
            os.close(writer)


class ConsoleInterrupt(unittest.TestCase):
    def test_interrupt_key_during_the_wait(self):
        session = WineSession([ROOTS])
        try:
            self.assertTrue(session.wait_for_output(b"Apasa orice tasta\r\n"), session.output)
            session.type(b"\x03")
            self.assertEqual(session.wait(), 0)
        finally:
            session.close()
        lines = crlf_lines(session.errors.decode())
        self.assertEqual(lines[0], "zolvex: error (200): program aborting due to control-C event")
        self.assertEqual(lines[1], HEADER)
        # The handler's own thread: its first rows are frames of the program.
        self.assertEqual(lines[2][:19], "roots.exe          ")
        self.assertEqual(lines[2][27:], "  Unknown               Unknown  Unknown")
        self.assertEqual(session.output, REPORT)


class DiskFileOutput(unittest.TestCase):
    OLDER = b"older data that is longer than the report " * 40

    def check_file(self, path, session, expected=REPORT):
        try:
            # The file is polled: it tells no reader when it grows. The report's last
            # record is written before the wait for a key begins.
            deadline = time.monotonic() + START_BOUND
            while time.monotonic() < deadline:
                with open(path, "rb") as f:
                    if REPORT in f.read() or session.process.poll() is not None:
                        break
                time.sleep(0.05)
            session.type(b"x")
            self.assertEqual(session.wait(), 0, session.errors)
        finally:
            session.close()
        with open(path, "rb") as f:
            self.assertEqual(f.read(), expected)

    def run_into_older_file(self, launcher_options, expected):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "report.txt")
            with open(path, "wb") as f:
                f.write(self.OLDER)
            launcher = os.path.join(BUILD, "output-into-file.exe")
            session = WineSession(
                [launcher] + launcher_options + [windows_path(path), windows_path(ROOTS)]
            )
            self.check_file(path, session, expected)

    def test_first_record_cuts_a_longer_file_left_uncut_by_the_parent(self):
        self.run_into_older_file([], REPORT)

    def test_file_open_only_for_appending_keeps_its_older_data(self):
        # FILE_APPEND_DATA without FILE_WRITE_DATA: every record lands at the end, and
        # nothing cuts what the file held before it.
        self.run_into_older_file(["--append"], self.OLDER + REPORT)

    # A file that a Linux shell opened over older data: wine makes the handle from the
    # descriptor, and that handle takes writes but refuses the cut ("Invalid handle").
    # The report goes out whole all the same; older data left after it is told of.
    UNCUT = (
        b"zolvex: the file of standard output cannot be cut, older data may follow the"
        b" report: Invalid handle.\r\n"
    )

    def run_on_unix_descriptor(self, flags, expected, errors):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "report.txt")
            with open(path, "wb") as f:
                f.write(self.OLDER)
            descriptor = os.open(path, flags)
            try:
                session = WineSession([ROOTS], stdout=descriptor)
            finally:
                os.close(descriptor)
            self.check_file(path, session, expected)
            self.assertEqual(session.errors, errors)

    def test_file_opened_by_a_linux_shell(self):
        cases = [
            # redirection, flags of its descriptor, the file afterwards, standard error
            (">", os.O_WRONLY | os.O_TRUNC, REPORT, b""),
            (">>", os.O_WRONLY | os.O_APPEND, self.OLDER + REPORT, b""),
            ("1<>", os.O_RDWR, REPORT + self.OLDER[len(REPORT):], self.UNCUT),
        ]
        for redirection, flags, expected, errors in cases:
            with self.subTest(redirection=redirection):
                self.run_on_unix_descriptor(flags, expected, errors)

    def test_redirected_by_the_command_shell(self):
        # cmd cuts the file itself; what this shows is that records reach a file that
        # Windows redirected, and that setting its end there succeeds.
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "report.txt")
            with open(path, "wb") as f:
                f.write(self.OLDER)
            # wine's cmd takes the redirection as its own words; the paths have no blanks.
            command = ["cmd", "/c", windows_path(ROOTS), ">", "report.txt"]
            session = WineSession(command, cwd=folder)
            self.check_file(path, session)


class ProcessorFaults(unittest.TestCase):
    # Wine on 32-bit x86 tells an access violation and an integer divide from other
    # faults by the processor's trap number in the signal context; a user-mode emulator
    # leaves it out, and wine then names another kind (an illegal instruction, a
    # floating-point exception). There the test checks what the emulator does give: a
    # processor fault's report, its status, and a traceback from the faulting routine.
    CASES = [
        # fault, message, text, traceback starts in the announced routine, kind told
        # by the trap number
        ("null", 157, "Program Exception - access violation", True, True),
        ("stack", 170, "Program Exception - stack overflow", False, False),
        ("illegal", 159, "Program Exception - illegal instruction", True, False),
        ("divide", 161, "Program Exception - integer divide by zero", True, True),
    ]
    PROCESSOR_FAULT_MESSAGES = range(157, 173)

    @staticmethod
    def run_faulting_program(fault):
        """The faulting program's run with the fault: its status and its session, ended."""
        session = WineSession([os.path.join(BUILD, "faulting_program.exe"), fault])
        try:
            status = session.wait(START_BOUND)
        finally:
            session.close()
        return status, session

    def test_reported_from_the_faulting_instruction(self):
        for fault, message, text, in_announced_routine, kind_by_trap in self.CASES:
            with self.subTest(fault=fault):
                status, session = self.run_faulting_program(fault)
                # A stack overflow's traceback fills the report text and its last row is
                # cut, so only the first lines are taken whole.
                lines = session.errors.decode().split("\r\n")
                if kind_by_trap and EMULATED:
                    sys.stderr.write(
                        "\n    %s: message %s under the emulator, which gives wine no trap"
                        " number; checked as a processor fault, not its kind\n" % (fault, status)
                    )
                    self.assertIn(status, self.PROCESSOR_FAULT_MESSAGES)
                    self.assertTrue(
                        lines[0].startswith("zolvex: severe (%d): Program Exception - " % status),
                        lines[0],
                    )
                else:
                    self.assertEqual(status, message)
                    self.assertEqual(lines[0], "zolvex: severe (%d): %s" % (message, text))
                self.assertEqual(lines[1], HEADER)
                # The image name is cut at 17 characters; the PC column starts at 19.
                self.assertEqual(lines[2][:19], "faulting_program.  ")
                if in_announced_routine:
                    announced = session.output.decode().split()
                    routine = int(announced[1], 16)
                    pc = int(lines[2][19:27], 16)
                    self.assertTrue(routine <= pc < routine + 64, (hex(routine), lines[2]))

    ROW_END = "  Unknown               Unknown  Unknown"

    def test_frame_outside_every_module_keeps_the_columns(self):
        # A call into the heap, and on 64-bit Windows to a value that is no address: the
        # row of that frame has an empty Image, and its PC column holds the address where
        # it fits in eight digits, eight asterisks where it is wider. (A processor that
        # faults on the call itself starts the traceback in the program.)
        for fault in ["heap-program-counter", "non-canonical-program-counter"]:
            with self.subTest(fault=fault):
                status, session = self.run_faulting_program(fault)
                if status == 2 and b"usage" in session.errors:
                    continue  # no such fault in a 32-bit program
                self.assertIn(status, self.PROCESSOR_FAULT_MESSAGES, session.errors)
                lines = crlf_lines(session.errors.decode())
                self.assertEqual(lines[1], HEADER)
                for row in lines[2:]:
                    if row in ("", "Stack trace terminated abnormally."):
                        continue
                    self.assertEqual(len(row), 27 + len(self.ROW_END), row)
                    self.assertEqual(row[17:19], "  ", row)
                    self.assertEqual(row[27:], self.ROW_END, row)
                if lines[2].startswith("faulting_program."):
                    continue
                code = int(session.output.decode().split()[1], 16)
                pc = "%08X" % code if code <= 0xFFFFFFFF else "********"
                self.assertEqual(lines[2], " " * 19 + pc + self.ROW_END)


if __name__ == "__main__":
    unittest.main(verbosity=2)
