#!/usr/bin/env python3
"""End to end: the graphics probe under Wine with an OpenGL library that faults on the first
draw (the project's fake, loaded beside the program through a DLL override). The probe writes
its dump, starts itself again in report mode, the report reaches the local service's web API
with the adapter address and the user id, the message box appears and is closed here, the
help page goes to the browser (a double that writes what it is given), and every process of
the probe's Wine prefix ends."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402

BIN = None
PREFIX = None
FILES = ["Ferrolynde.exe", "Pellucinor.dll", "libstdc++-6.dll", "libgcc_s_seh-1.dll", "libwinpthread-1.dll"]


def wine(*args, env=None, cwd=None):
    return subprocess.Popen([os.path.join(run.REPO, "cmake", "wine-run"), *args], env=env, cwd=cwd,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def prepare_prefix(env):
    """The shell's handler of web addresses is the browser double; an opengl32.dll beside
    Ferrolynde.exe comes before the system's."""
    double = '"%s" "%%1"' % windows_path(os.path.join(BIN, "probe_browser_double.exe"))
    for args in (["reg", "add", r"HKLM\Software\Classes\http\shell\open\command", "/ve", "/d", double, "/f"],
                 ["reg", "add", r"HKCU\Software\Wine\AppDefaults\Ferrolynde.exe\DllOverrides", "/v", "opengl32",
                  "/d", "native,builtin", "/f"]):
        wine(*args, env=env).wait(60)


def end_prefix_processes():
    """Ends what an earlier, failed run may have left in the probe's own prefix."""
    subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=dict(os.environ, WINEPREFIX=PREFIX),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def wait_for(predicate, timeout):
    end = time.time() + timeout
    while time.time() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.2)
    return None


class ProbeEndToEnd(unittest.TestCase):
    def setUp(self):
        end_prefix_processes()
        self.folder = run.temp_folder("probe_e2e_")
        self.service = run.Service(self.folder, "--web-port", "0")
        web = self.service.ports["web"]
        for name in FILES:
            shutil.copy2(os.path.join(BIN, name), self.folder)
        shutil.copy2(os.path.join(BIN, "fakegl", "opengl32.dll"), self.folder)
        with open(os.path.join(self.folder, "Ferrolynde.ini"), "w", newline="\r\n") as f:
            f.write("[Service]\nApiHost=127.0.0.1:%d\nWebHost=127.0.0.1:%d\n" % (web, web))
        self.browser_log = os.path.join(self.folder, "browser.log")
        self.env = dict(os.environ, HALL_WINEPREFIX=PREFIX, FAKEGL_FAULT="draw",
                        PROBE_BROWSER_LOG=windows_path(self.browser_log))
        prepare_prefix(self.env)

    def tearDown(self):
        end_prefix_processes()
        self.service.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def reports(self):
        return [r for r in self.service.records() if r.get("event") == "graphics-report"]

    def test_a_driver_crash_is_dumped_reported_and_told(self):
        probe = wine(os.path.join(self.folder, "Ferrolynde.exe"), "12345", env=self.env, cwd=self.folder)
        self.assertNotEqual(0, probe.wait(120), "the faulting probe ends with its fault")
        with open(os.path.join(self.folder, "Ferrolynde.dmp"), "rb") as f:
            self.assertEqual(b"MDMP", f.read(4))

        box = run.find_window("^Lindqvar$", 60)
        self.assertIsNotNone(box, "the message box")
        [report] = self.reports()
        self.assertEqual("12345", report["uid"])
        # The adapter text's final line feed travels as "+", so it arrives as a blank.
        self.assertRegex(report["mac"], r"^([0-9A-F]{2}-){5}[0-9A-F]{2} $|^$")
        self.assertEqual("http://127.0.0.1:%d%s" % (self.service.ports["web"], report["target"]), report["body"])
        self.assertFalse(os.path.exists(self.browser_log), "the help page waits for the message")

        # Closed through its own window, not the keyboard, which other tests on the display share.
        self.assertEqual(0, wine(os.path.join(BIN, "probe_box_closer.exe"), "Lindqvar", env=self.env).wait(60))
        opened = wait_for(lambda: os.path.exists(self.browser_log) and open(self.browser_log).read(), 30)
        self.assertEqual('"http://127.0.0.1:%d/index/p145.htm"\n' % self.service.ports["web"], opened)

        # Nothing is left running in the probe's prefix.
        server = subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=dict(self.env, WINEPREFIX=PREFIX),
                                timeout=60)
        self.assertEqual(0, server.returncode)
        self.assertEqual(1, len(self.reports()))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--prefix", default=os.environ.get("HALL_WINEPREFIX"),
                        help="the Wine prefix the probe runs in, whose web handler is changed (HALL_WINEPREFIX,"
                             " as cmake/own-desktop gives, when not named)")
    args, rest = parser.parse_known_args()
    if not args.prefix:
        parser.error("no Wine prefix: give --prefix or HALL_WINEPREFIX")
    BIN, PREFIX = args.bin, args.prefix
    unittest.main(argv=[sys.argv[0], "-v", *rest])
