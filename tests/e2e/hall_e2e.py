#!/usr/bin/env python3
"""End to end: the host program under Wine logs in against the local service and goes on into
the hall: the apply-service link's exchanges, the attributes and the notice it brings, and the
exit dialog's two ways out (leave, and switch account back to the login dialog)."""
import argparse
import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402
import run_demo  # noqa: E402

BIN = None
SHOTS = None


class HallEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = run.temp_folder("hall_e2e_")
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder, "--web-port", "0")
        run.write_settings(self.folder, self.service.ports["logon"], web_port=self.service.ports["web"])
        self.host = run.Host(self.folder)
        window = run.find_window(run.TITLE)
        self.assertIsNotNone(window, "the login dialog did not appear")
        time.sleep(1)
        run.fill_login(window, *run.DEMO)
        run.click(window, *run.LOGIN)
        notice = run.find_window("提示消息", 60)
        self.assertIsNotNone(notice, "no notice from the apply-service link")
        self.assertTrue(run_demo.close_box(notice), "the notice did not close")
        self.hall = run.find_window(run.TITLE, 30)
        self.assertIsNotNone(self.hall)
        time.sleep(2)

    def tearDown(self):
        self.host.wait(1)
        self.service.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def leave(self, point):
        dialog = run_demo.open_exit_dialog(self.hall)
        self.assertIsNotNone(dialog, "no exit dialog")
        time.sleep(1)
        run.click(dialog, *point)

    def test_apply_link_fills_the_hall_and_leave_ends_the_host(self):
        packets = [r for r in self.service.records() if r.get("event") == "packet" and r["command"] in (0, 100)]
        # The user id, then the init request once; the link's attributes are shown (20000, 900)
        # although an id the hall does not know stands between them.
        self.assertEqual([(0, 10001), (100, None)], [(p["command"], p.get("user")) for p in packets][:2])
        self.assertEqual(1, sum(1 for p in packets if p["command"] == 100))
        log = self.host.log()
        self.assertIn("Halvedorn: shows 20000 900", log)
        self.assertIn("hall message: 欢迎来到 Lindqvar 游戏大厅！本周末比赛场奖励翻倍。", log)
        if SHOTS:
            run.shoot(self.hall, os.path.join(SHOTS, "e2e-hall.png"))
        self.leave(run_demo.EXIT_LEAVE)
        self.assertEqual(0, self.host.wait(60))
        report = self.host.report_values()
        self.assertEqual(("1", "1", "0"), (report.get("result"), report.get("hall"), report.get("switch_account")))
        log = self.host.log()
        self.assertIn("host: the hall closed", log)
        self.assertLess(log.index("Quorradine: OnUserLeave 10001 999"), log.index("host: the hall closed"))

    def test_switch_account_goes_back_to_the_login_dialog(self):
        self.leave(run_demo.EXIT_CHANGE)
        end = time.time() + 30
        while time.time() < end and "host: the hall closed to switch account" not in self.host.log():
            time.sleep(0.3)
        self.assertIn("host: the hall closed to switch account", self.host.log())
        login = run.find_window(run.TITLE, 60)
        self.assertIsNotNone(login, "no login dialog after the switch")
        self.assertNotEqual(self.hall, login)
        time.sleep(2)
        if SHOTS:
            run.shoot(login, os.path.join(SHOTS, "e2e-login-after-switch.png"))
        run.xdotool("windowactivate", "--sync", login)
        run.key("Escape")
        run.key("Escape")
        self.assertEqual(1, self.host.wait(60))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    args, rest = parser.parse_known_args()
    BIN, SHOTS = args.bin, args.screenshots
    unittest.main(argv=[sys.argv[0], "-v", *rest])
