#!/usr/bin/env python3
"""The Debian package: made by cpack from the build, unpacked into a temporary prefix (not
the system's), its programs run the headless demo from there, finding their resources
beside themselves."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

BUILD, DEMO = sys.argv[1], sys.argv[2]


def check(cond, message):
    if not cond:
        print("FAIL:", message, file=sys.stderr)
        sys.exit(1)


def run(args, **kw):
    r = subprocess.run(args, capture_output=True, text=True, timeout=300, check=False, **kw)
    check(r.returncode == 0, f"{' '.join(args)} exited {r.returncode}:\n{r.stdout}\n{r.stderr}")
    return r


def main():
    tmp = tempfile.mkdtemp()
    try:
        out = os.path.join(tmp, "out")
        run(["cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-G", "DEB",
             "-B", out])
        debs = glob.glob(os.path.join(out, "*.deb"))
        check(len(debs) == 1, f"one package expected, got {debs}")
        deb = debs[0]
        fields = run(["dpkg-deb", "-f", deb, "Package", "Version", "Depends"]).stdout
        check("Package: chimora" in fields, fields)
        check("fonts-liberation" in fields and "fonts-wqy-microhei" in fields, fields)
        check("libsdl2" in fields, f"shared libraries are not in Depends:\n{fields}")
        listing = run(["dpkg-deb", "-c", deb]).stdout
        for wanted in ("./usr/bin/chimora", "./usr/bin/chimora-catalogue",
                       "./usr/share/chimora/Chimora.app/Info.plist"):
            check(wanted in listing, f"{wanted} missing from the package:\n{listing}")
        check("/test_" not in listing and ".a\n" not in listing, "tests or libraries packaged")

        # Unpacked somewhere else than the system's prefix, and the build tree out of reach.
        prefix = os.path.join(tmp, "prefix")
        run(["dpkg-deb", "-x", deb, prefix])
        moved = os.path.join(tmp, "elsewhere")
        shutil.move(os.path.join(prefix, "usr"), moved)
        chimora = os.path.join(moved, "bin", "chimora")
        catalogue = os.path.join(moved, "bin", "chimora-catalogue")
        check(run([catalogue, "--version"]).stdout.startswith("chimora-catalogue "), "version")

        db = os.path.join(tmp, "catalogue", "catalogue.db")
        run([catalogue, "seed", "--db", db, "--seed", "7"])
        serve = subprocess.Popen([catalogue, "serve", "--db", db, "--port", "0"],
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        try:
            line = serve.stdout.readline()
            check(line.startswith("listening on http://127.0.0.1:"), line)
            base = line.split()[-1]
            device = os.path.join(tmp, "device")
            run([chimora, "device", "init", "--messenger", "--device-root", device])
            shots = os.path.join(tmp, "shots")
            os.mkdir(shots)
            with open(DEMO) as f:
                script = f.read().replace("@SHOTS@", shots)
            script_path = os.path.join(tmp, "demo.script")
            with open(script_path, "w") as f:
                f.write(script)
            r = run([chimora, "--device-root", device, "--base-url", base, "--report-url",
                     base + "report/", "--language", "en", "--headless", "--script",
                     script_path], cwd=tmp)
            check("6/6" in r.stdout and "Done" in r.stdout, f"demo steps:\n{r.stdout}")
            names = sorted(os.listdir(shots))
            check(len(names) == 6 and all(os.path.getsize(os.path.join(shots, n)) > 1000
                                          for n in names), f"screenshots: {names}")
            # The downloaded tone is now the messenger's sound.
            tones = glob.glob(os.path.join(device, "var/mobile/Documents/tones/*.caf"))
            installed = glob.glob(os.path.join(
                device, "var/mobile/Containers/Bundle/Application/*/MicroMessenger.app/in.caf"))
            check(len(tones) == 1 and len(installed) == 1, f"tones {tones}, in.caf {installed}")
            with open(tones[0], "rb") as a, open(installed[0], "rb") as b:
                check(a.read() == b.read(), "in.caf is not the downloaded tone")
        finally:
            serve.terminate()
            serve.wait(timeout=30)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print("package ok")


if __name__ == "__main__":
    main()
