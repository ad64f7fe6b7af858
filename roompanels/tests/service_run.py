#!/usr/bin/env python3
"""Runs the side panels' tests that go against the local service: starts the service on free
loopback ports (web APIs and a listener that never answers), runs the Windows test program's
LocalService cases under Wine with the addresses in its environment, and checks what the
service logged of them (the remark of an acceptance deciphered). Leaves nothing running."""
import argparse
import os
import shutil
import subprocess
import sys

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
import hall_run as run  # noqa: E402


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--bin", required=True, help="the Windows build's bin folder")
    args = parser.parse_args()
    folder = run.temp_folder("roompanels_service_")
    service = run.Service(folder, "--web-port", "0", "--stall-port", "0")
    try:
        env = dict(os.environ,
                   ROOMPANELS_WEB="http://127.0.0.1:%d" % service.ports["web"],
                   ROOMPANELS_STALL="http://127.0.0.1:%d/" % service.ports["stall"])
        program = subprocess.run([os.path.join(REPO, "cmake", "wine-run"), "roompanels_win_tests.exe",
                                  "--gtest_filter=LocalService*.*", "--gtest_brief=1"],
                                 cwd=args.bin, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=600)
        output = program.stdout.decode("utf-8", "replace")
        print(output)
        if program.returncode != 0:
            print("service_run: the test program failed (%d)" % program.returncode)
            return 1
        if "SKIPPED" in output or "0 tests" in output:
            print("service_run: the LocalService cases did not run")
            return 1
        remarks = [r.get("remark") for r in service.records() if r.get("link") == "reward" and r.get("event") == "accept"]
        if "13912345678" not in remarks:
            print("service_run: the service did not log the deciphered remark; it logged %r" % remarks)
            return 1
        return 0
    finally:
        service.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
