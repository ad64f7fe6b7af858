#!/usr/bin/env python3
"""End to end: the run command ends what it started. scripts/run without a display (its own X
server, its own folder) is ended with SIGTERM while the login dialog stands; then no process of
the run is left (its X server, its driver, the local service, the host and Wine's processes of
its prefix), its X server's socket is gone and the service's ports are closed. A second run in
the same folder is refused while the first holds it."""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FOLDER = None


def own_line():
    """This process and its ancestors, whose command lines name the folder too."""
    pids, pid = set(), os.getpid()
    while pid > 1:
        pids.add(pid)
        try:
            with open("/proc/%d/stat" % pid) as f:
                pid = int(f.read().split(") ", 1)[1].split()[1])
        except OSError:
            break
    return pids


def processes_naming(text):
    """Pids of the processes (other than this one and its ancestors) whose command line or
    environment holds text."""
    found, own = [], own_line()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in own:
            continue
        for part in ("cmdline", "environ"):
            try:
                with open("/proc/%s/%s" % (entry, part), "rb") as f:
                    if text.encode() in f.read():
                        found.append(int(entry))
                        break
            except OSError:
                pass
    return found


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A zombie is gone but for its parent's reaping.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ", 1)[1][0] != "Z"
    except OSError:
        return False


def wait_for(condition, timeout):
    end = time.time() + timeout
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.5)
    return condition()


def port_open(port):
    with socket.socket() as s:
        s.settimeout(1)
        return s.connect_ex(("127.0.0.1", port)) == 0


class RunCleanUp(unittest.TestCase):
    def start_run(self, log):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "HALL_WINEPREFIX", "WINEPREFIX")}
        return subprocess.Popen([os.path.join(REPO, "scripts", "run"), "--folder", FOLDER, "--no-build"],
                                cwd=REPO, env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)

    def test_interrupted_run_leaves_nothing(self):
        shutil.rmtree(os.path.join(FOLDER, "install"), ignore_errors=True)
        shutil.rmtree(os.path.join(FOLDER, "screenshots"), ignore_errors=True)
        log_path = os.path.join(FOLDER, "..", os.path.basename(FOLDER) + ".log")
        with open(log_path, "w+b") as log:
            run = self.start_run(log)
            try:
                shot = os.path.join(FOLDER, "screenshots", "1-login-dialog.png")
                self.assertTrue(wait_for(lambda: os.path.exists(shot) or run.poll() is not None, 300),
                                "the run showed no login dialog")
                self.assertIsNone(run.poll(), "the run ended early")

                second = subprocess.run([os.path.join(REPO, "scripts", "run"), "--folder", FOLDER, "--no-build"],
                                        cwd=REPO, capture_output=True, text=True, timeout=60)
                self.assertEqual(1, second.returncode)
                self.assertIn("another scripts/run is using", second.stderr)

                log.seek(0)
                output = log.read().decode("utf-8", "replace")
                # "run: private X server on :N (pid P)" (a server that picks its own number
                # writes no lock file to read the pid from).
                words = output.split("run: private X server on :", 1)[1].split()
                display, xvfb = words[0], int(words[2].rstrip(")"))
                with open(os.path.join(FOLDER, "install", "service.ready")) as f:
                    ports = [p for p in json.load(f)["ports"].values() if p]
                self.assertTrue(processes_naming(FOLDER), "no process of the run was found")

                os.kill(run.pid, signal.SIGTERM)  # the script alone, as a process manager would
                self.assertTrue(wait_for(lambda: run.poll() is not None, 90), "the run did not end after SIGTERM")
            finally:
                if run.poll() is None:
                    os.killpg(run.pid, signal.SIGKILL)
                    run.wait()
        self.assertFalse(alive(xvfb), "the run's X server is still running")
        self.assertFalse(os.path.exists("/tmp/.X11-unix/X" + display), "the run's X socket is left")
        self.assertTrue(wait_for(lambda: not processes_naming(FOLDER), 10),
                        "processes of the run are left: %s" % processes_naming(FOLDER))
        for port in ports:
            self.assertFalse(port_open(port), "the service still listens on %d" % port)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True, help="the run's folder (made anew)")
    args, rest = parser.parse_known_args()
    FOLDER = os.path.abspath(args.folder)
    os.makedirs(FOLDER, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest)
