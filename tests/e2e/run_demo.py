#!/usr/bin/env python3
"""The run command's second half: lays the install folder, starts the local service and the
host program, and (with --drive) logs in with the demo account, writing a screenshot of each
step."""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--install", required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--drive", action="store_true", help="log in with the demo account and exit")
    args = parser.parse_args()
    os.makedirs(args.install, exist_ok=True)
    run.lay_install(args.bin, args.install)
    service = run.Service(args.install)
    run.write_settings(args.install, service.ports["logon"])
    print("run: local service on 127.0.0.1:%d, log %s" % (service.ports["logon"], service.log_path))
    host = run.Host(os.path.abspath(args.install))
    try:
        if not args.drive:
            print("run: log in with account %s, password %s" % run.DEMO)
            return 0 if host.wait(None) == 0 else 1
        window = run.find_window(run.TITLE)
        if not window:
            print("run: the login dialog did not appear", file=sys.stderr)
            return 1
        time.sleep(1)
        shots = os.path.abspath(args.screenshots)
        run.shoot(window, os.path.join(shots, "1-login-dialog.png"))
        run.fill_login(window, *run.DEMO)
        run.shoot(window, os.path.join(shots, "2-demo-account-entered.png"))
        run.click(window, *run.LOGIN)
        code = host.wait(60)
        report = host.report_values()
        print("run: login %s; %s" % ("done" if code == 0 else "failed", report))
        print("run: screenshots in %s" % shots)
        return 0 if code == 0 and report.get("result") == "1" else 1
    finally:
        host.wait(1)
        service.stop()


if __name__ == "__main__":
    sys.exit(main())
