#!/usr/bin/env python3
"""The set-up and run scripts stop early with a clear reason: set-up without root or sudo,
run with a taken or bad port. Neither builds anything on these paths."""
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
NOBODY = 65534


def as_nobody():
    os.setgroups([])
    os.setgid(NOBODY)
    os.setuid(NOBODY)


class SetupWithoutRoot(unittest.TestCase):
    def test_names_the_missing_packages_and_the_command_to_run(self):
        if os.geteuid() != 0 and shutil.which("sudo") and subprocess.run(
                ["sudo", "-n", "true"], capture_output=True, check=False).returncode == 0:
            self.skipTest("this user can use sudo without a password")
        with tempfile.TemporaryDirectory() as tmp:
            os.chmod(tmp, 0o755)
            scripts = os.path.join(tmp, "scripts")
            os.mkdir(scripts)
            shutil.copy(os.path.join(ROOT, "scripts", "setup.sh"), scripts)
            with open(os.path.join(scripts, "packages.txt"), "w") as f:
                f.write("# one line a package\nchimora-no-such-package\n")
            os.chmod(scripts, 0o755)
            env = dict(os.environ, HOME=tmp)
            r = subprocess.run(["bash", os.path.join(scripts, "setup.sh")], capture_output=True,
                               text=True, env=env, stdin=subprocess.DEVNULL, timeout=60,
                               preexec_fn=as_nobody if os.geteuid() == 0 else None, check=False)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn("missing packages: chimora-no-such-package", r.stderr)
            self.assertIn("neither root nor able to use sudo", r.stderr)
            self.assertIn("apt-get install chimora-no-such-package", r.stderr)


@unittest.skipUnless(os.geteuid() == 0, "needs root")
class BuildAsRoot(unittest.TestCase):
    def test_what_root_builds_in_a_users_checkout_stays_the_users(self):
        with tempfile.TemporaryDirectory() as tmp:
            checkout = os.path.join(tmp, "checkout")
            scripts = os.path.join(checkout, "scripts")
            os.makedirs(scripts)
            shutil.copy(os.path.join(ROOT, "scripts", "build.sh"), scripts)
            with open(os.path.join(scripts, "setup.sh"), "w") as f:
                f.write("#!/bin/sh\nexit 0\n")
            # A stand-in cmake that builds by making a folder and a file, as root.
            tools = os.path.join(tmp, "tools")
            os.mkdir(tools)
            with open(os.path.join(tools, "cmake"), "w") as f:
                f.write("#!/bin/sh\nmkdir -p build/default/host && touch build/default/host/chimora\n")
            for path in (os.path.join(scripts, "setup.sh"), os.path.join(tools, "cmake")):
                os.chmod(path, 0o755)
            for path in (checkout, scripts):
                os.chown(path, NOBODY, NOBODY)
            env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"])
            r = subprocess.run(["bash", os.path.join(scripts, "build.sh"), "default"],
                               capture_output=True, text=True, env=env, timeout=60, check=False)
            self.assertEqual(r.returncode, 0, r.stderr)
            for path in ("build", "build/default/host", "build/default/host/chimora"):
                st = os.stat(os.path.join(checkout, path))
                self.assertEqual((st.st_uid, st.st_gid), (NOBODY, NOBODY), path)


class RunPort(unittest.TestCase):
    def run_script(self, port):
        env = dict(os.environ, CHIMORA_PORT=port)
        return subprocess.run([os.path.join(ROOT, "scripts", "run.sh")], capture_output=True,
                              text=True, env=env, stdin=subprocess.DEVNULL, timeout=60, check=False)

    def test_a_taken_port_stops_the_run_before_anything_starts(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen(1)
            port = taken.getsockname()[1]
            r = self.run_script(str(port))
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn(f"port {port} on 127.0.0.1 is taken", r.stderr)
        self.assertIn("CHIMORA_PORT", r.stderr)

    def test_a_port_that_is_no_number_is_refused(self):
        for bad, says in (("http", "must be a port number"), ("70000", "must be 1 to 65535"),
                          ("0", "must be 1 to 65535")):
            r = self.run_script(bad)
            self.assertEqual(r.returncode, 1, r.stderr)
            self.assertIn(says, r.stderr)


if __name__ == "__main__":
    unittest.main()
