#!/usr/bin/env python3
"""tools/dpkg-when-unlocked, which install-packages runs for dpkg --configure -a: while
another install holds one of dpkg's locks it waits, and runs dpkg once the lock is given
back; a lock held past its bound ends it with a message, dpkg not run. dpkg works on a
folder of the test's own (DPKG_ADMINDIR), whose locks the test holds as another install
holds them: fcntl record locks.

Usage: dpkg_when_unlocked_test.py PATH-OF-dpkg-when-unlocked"""

import fcntl
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = sys.argv.pop(1) if len(sys.argv) > 1 else None
# Every wait below has a bound; none stands for "long enough".
BOUND = 60


def wait_until(condition, bound=BOUND):
    """True once condition() is; False if the bound passes first."""
    deadline = time.monotonic() + bound
    while not condition():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.01)
    return True


def waits_for_lock(pid, path):
    """True while the process is blocked waiting for a record lock on the file, as
    /proc/locks lists a waiter: "N: -> POSIX ADVISORY WRITE PID MAJ:MIN:INODE ..."."""
    inode = os.stat(path).st_ino
    with open("/proc/locks") as locks:
        for line in locks:
            fields = line.split()
            if len(fields) > 6 and fields[1] == "->" and fields[5] == str(pid):
                if fields[6].rsplit(":", 1)[1] == str(inode):
                    return True
    return False


@unittest.skipUnless(shutil.which("dpkg"), "dpkg is not installed")
class DpkgWhenUnlocked(unittest.TestCase):
    def setUp(self):
        self.new_folder()

    def new_folder(self):
        """dpkg's folder for the next run: empty, its database not yet written."""
        self.folder = tempfile.mkdtemp(prefix="dpkg-admin-")
        self.addCleanup(shutil.rmtree, self.folder)

    def hold(self, name):
        """Holds one of the folder's locks, as another install does, until released."""
        descriptor = os.open(os.path.join(self.folder, name), os.O_RDWR | os.O_CREAT, 0o640)
        self.addCleanup(os.close, descriptor)
        fcntl.lockf(descriptor, fcntl.LOCK_EX)
        return lambda: fcntl.lockf(descriptor, fcntl.LOCK_UN)

    def start(self, seconds):
        environment = dict(os.environ, DPKG_ADMINDIR=self.folder)
        tool = subprocess.Popen(
            [TOOL, str(seconds), "--force-not-root", "--configure", "-a"],
            env=environment,
            stdout=subprocess.PIPE,
            stderr=subprocess.PIPE,
            text=True,
        )
        self.addCleanup(lambda: tool.poll() is None and (tool.kill(), tool.communicate()))
        return tool

    def dpkg_ran(self):
        # dpkg writes its database, which the folder had not.
        return os.path.exists(os.path.join(self.folder, "status"))

    def test_runs_dpkg_at_once_when_no_lock_is_held(self):
        tool = self.start(300)
        _, errors = tool.communicate(timeout=BOUND)
        self.assertEqual(tool.returncode, 0, errors)
        self.assertTrue(self.dpkg_ran())

    def test_waits_for_a_held_lock_then_runs_dpkg(self):
        for name in ("lock-frontend", "lock"):
            with self.subTest(lock=name):
                self.new_folder()
                release = self.hold(name)
                tool = self.start(300)
                path = os.path.join(self.folder, name)
                self.assertTrue(
                    wait_until(lambda: waits_for_lock(tool.pid, path) or tool.poll() is not None)
                )
                self.assertIsNone(tool.poll(), "it ended with the lock held")
                self.assertFalse(self.dpkg_ran())
                release()
                _, errors = tool.communicate(timeout=BOUND)
                self.assertEqual(tool.returncode, 0, errors)
                self.assertTrue(self.dpkg_ran())

    def test_gives_up_when_the_lock_is_held_past_its_bound(self):
        self.hold("lock-frontend")
        tool = self.start(1)
        _, errors = tool.communicate(timeout=BOUND)
        self.assertNotEqual(tool.returncode, 0)
        self.assertEqual(
            errors,
            "dpkg-when-unlocked: another install held dpkg's lock in %s for over 1 s\n"
            % self.folder,
        )
        self.assertFalse(self.dpkg_ran())


if __name__ == "__main__":
    unittest.main(verbosity=2)
