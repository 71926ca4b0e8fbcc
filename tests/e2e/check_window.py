#!/usr/bin/env python3
"""The chimora window: on a display that cannot be used it says so (a script then runs
headless, without one it exits with status 3), and on a real X display (Xvfb) it shows the
screen at the screen's own pixels at zoom 2, at a pixel per point at zoom 1, and picks zoom 1
by itself when the display has no room."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(__file__))
import pngfile  # noqa: E402

CHIMORA = sys.argv.pop(1) if len(sys.argv) > 1 else "chimora"


def display_env(**extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "DISPLAY")}
    env.update(SDL_AUDIODRIVER="dummy", TZ="Asia/Shanghai")
    env.update(extra)
    return env


def unused_display():
    for n in range(97, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            return f":{n}"
    raise unittest.SkipTest("no free display number")


class Fixture(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.device = os.path.join(self.tmp, "device")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def script(self, text):
        path = os.path.join(self.tmp, "script")
        with open(path, "w") as f:
            f.write(text)
        return path

    def run_chimora(self, args, env, wrapper=()):
        return subprocess.run([*wrapper, CHIMORA, "--device-root", self.device,
                               "--base-url", "http://127.0.0.1:9/", "--report-url",
                               "http://127.0.0.1:9/report/", *args],
                              capture_output=True, text=True, env=env, timeout=120,
                              stdin=subprocess.DEVNULL, check=False)


class UnusableDisplay(Fixture):
    def test_without_a_script_it_says_why_and_exits_3(self):
        display = unused_display()
        r = self.run_chimora([], display_env(DISPLAY=display))
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertIn(f"DISPLAY={display}", r.stderr)
        self.assertIn("--headless --script", r.stderr)

    def test_with_no_display_named_at_all_it_says_so(self):
        r = self.run_chimora([], display_env())
        self.assertEqual(r.returncode, 3, r.stderr)
        self.assertIn("neither DISPLAY nor WAYLAND_DISPLAY", r.stderr)

    def test_a_script_runs_headless_instead(self):
        display = unused_display()
        r = self.run_chimora(["--script", self.script("echo ran\nwindow-shot x.png\n")],
                             display_env(DISPLAY=display))
        self.assertIn("running the script headless", r.stderr)
        self.assertEqual(r.stdout, "ran\n")
        # The window-only step fails with its line number: there is no window.
        self.assertNotEqual(r.returncode, 0)
        self.assertIn("script line 2", r.stderr)


@unittest.skipUnless(shutil.which("xvfb-run"), "needs xvfb-run")
class OnXvfb(Fixture):
    def shots(self, args, screen="1280x1400x24"):
        window = os.path.join(self.tmp, "window.png")
        drawn = os.path.join(self.tmp, "drawn.png")
        r = self.run_chimora([*args, "--script",
                              self.script(f"idle 3000\nwindow-shot {window}\nshot {drawn}\n")],
                             display_env(), wrapper=("xvfb-run", "-a", "-s",
                                                     f"-screen 0 {screen}"))
        self.assertEqual(r.returncode, 0, r.stderr)
        return r, pngfile.read(window), pngfile.read(drawn)

    def test_zoom_2_shows_the_screens_own_pixels(self):
        _, window, drawn = self.shots(["--zoom", "2"])
        self.assertEqual(window[:2], (640, 1136))
        self.assertEqual(window[2], drawn[2], "the window does not show the frame pixel for pixel")

    def test_zoom_1_shows_a_pixel_per_point(self):
        _, window, _ = self.shots(["--zoom", "1"])
        self.assertEqual(window[:2], (320, 568))

    def test_a_small_display_gets_zoom_1_and_a_word_why(self):
        r, window, _ = self.shots([], screen="1024x768x24")
        self.assertEqual(window[:2], (320, 568))
        self.assertIn("--zoom 1", r.stderr)

    def test_a_roomy_display_gets_zoom_2_silently(self):
        r, window, _ = self.shots([])
        self.assertEqual(window[:2], (640, 1136))
        self.assertNotIn("zoom", r.stderr)


if __name__ == "__main__":
    unittest.main()
