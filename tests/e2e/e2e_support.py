"""What the end-to-end scripts share: checks that gather their failures, the reference catalogue
served on a free loopback port, a device laid out by chimora, and a program driven line by line
through its automation script on a pipe, read back from its dumps.

The scripts run as `python3 tests/e2e/check_….py`, so this folder is first on their path."""
import contextlib
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

failures = []


def check(cond, message):
    """Records a failed check and carries on, so that one run names every failure."""
    if not cond:
        failures.append(message)
        print("FAIL: " + message, file=sys.stderr)
    return cond


def work_folder(name):
    return tempfile.mkdtemp(prefix="chimora-e2e-%s-" % name)


def finish(work, passed, keep=False):
    """Exits 1 keeping the work folder when a check failed; otherwise prints `passed` and
    removes the work folder unless asked to keep it (its shots are worth a look)."""
    if failures:
        print("%d failure(s); work folder kept: %s" % (len(failures), work), file=sys.stderr)
        sys.exit(1)
    if not keep:
        shutil.rmtree(work, ignore_errors=True)
    print(passed)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fetch(url):
    with urllib.request.urlopen(url, timeout=10) as reply:
        return reply.read()


def init_device(chimora, device):
    """Lays out a device root with the messenger installed."""
    subprocess.run([chimora, "device", "init", "--messenger", "--device-root", device],
                   check=True, capture_output=True, timeout=60)


def app_args(device, base):
    """The options that put a launch on `device`, talking to the service at `base`."""
    return ["--device-root", device, "--base-url", base, "--report-url", base + "report/"]


def visible(node, out):
    """Appends `node` and its descendants that are neither hidden nor transparent."""
    if node.get("hidden") or node.get("alpha", 1) <= 0:
        return out
    out.append(node)
    for child in node.get("children", []):
        visible(child, out)
    return out


def nodes(dump):
    out = []
    for window in dump["windows"]:
        visible(window, out)
    return out


def of_class(dump, cls):
    return [n for n in nodes(dump) if n.get("class") == cls]


def centre(rect):
    return rect[0] + rect[2] / 2, rect[1] + rect[3] / 2


class Catalogue:
    """The reference catalogue service on a free loopback port, seeded first unless `seed` is
    None (it then serves an empty catalogue). Used as a context manager: up and answering on
    entry, stopped on exit even while held still."""

    def __init__(self, program, work, seed=("--seed", "7")):
        self.program = program
        self.db = os.path.join(work, "catalogue.db")
        self.seed = seed
        self.base = "http://127.0.0.1:%d/" % free_port()
        self.proc = None

    def __enter__(self):
        if self.seed is not None:
            subprocess.run([self.program, "seed", "--db", self.db, *self.seed], check=True,
                           capture_output=True, timeout=120)
        port = self.base.rsplit(":", 1)[1].rstrip("/")
        self.proc = subprocess.Popen([self.program, "serve", "--db", self.db, "--port", port],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self.wait_until_up()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def wait_until_up(self, seconds=30):
        deadline = time.monotonic() + seconds
        while True:
            try:
                fetch(self.base)
                return
            except OSError:
                if self.proc.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError("the catalogue did not answer at %s (exit %s)" %
                                       (self.base, self.proc.poll()))
                time.sleep(0.1)

    def pause(self):
        self.proc.send_signal(signal.SIGSTOP)
        # The stop takes hold as each thread next runs; on a busy machine a thread that has
        # not yet would still answer a request sent now.
        deadline = time.monotonic() + 10
        while not self.stopped() and time.monotonic() < deadline:
            time.sleep(0.001)

    def stopped(self):
        """Whether every thread of the service shows as stopped."""
        tasks = "/proc/%d/task" % self.proc.pid
        try:
            for task in os.listdir(tasks):
                with open(os.path.join(tasks, task, "stat")) as f:
                    if f.read().rsplit(")", 1)[1].split()[0] not in ("T", "t"):
                        return False
        except OSError:
            return self.proc.poll() is not None
        return True

    def resume(self):
        try:
            self.proc.send_signal(signal.SIGCONT)
        except ProcessLookupError:
            pass

    @contextlib.contextmanager
    def held(self):
        """The service holds still inside the block: requests are taken but not answered."""
        self.pause()
        try:
            yield
        finally:
            self.resume()

    def stop(self):
        self.resume()
        self.proc.terminate()
        self.proc.wait(timeout=30)


class App:
    """A program reading its automation script from a pipe: one command written, its dump read.
    Used as a context manager, it is killed on exit unless it has already ended."""

    def __init__(self, program, args, name="chimora"):
        self.name = name
        self.proc = subprocess.Popen([program, *args, "--headless", "--script", "-"],
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     text=True, env={**os.environ, "SDL_VIDEODRIVER": "offscreen",
                                                     "SDL_AUDIODRIVER": "dummy"})

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait(timeout=30)

    def send(self, line):
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump -")
        line = self.proc.stdout.readline()
        if not line:
            raise RuntimeError("%s ended early (exit %s)" % (self.name, self.proc.poll()))
        return json.loads(line)

    def tap(self, node, settle=None):
        """Taps the centre of `node` on screen, then runs `settle` (an idle or wait) if given."""
        self.send("tap %d %d" % centre(node["screen"]))
        if settle:
            self.send(settle)

    def until(self, predicate, seconds=15):
        """Dumps every half second until predicate(dump) holds; answers the last dump."""
        deadline = time.monotonic() + seconds
        dump = self.dump()
        while not predicate(dump) and time.monotonic() < deadline:
            self.send("wait 500")
            dump = self.dump()
        return dump

    def until_advanced(self, predicate, seconds=15):
        """Like until, but moves the app's clock half a second at a time instead of waiting:
        for what its timers bring (a time-out, a notice's display time). Answers the last
        dump."""
        dump = self.dump()
        for _ in range(int(seconds * 2)):
            if predicate(dump):
                break
            self.send("advance 500")
            dump = self.dump()
        return dump

    def quit(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except BrokenPipeError:
            pass
        return self.proc.wait(timeout=30)
