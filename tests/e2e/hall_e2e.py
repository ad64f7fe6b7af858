#!/usr/bin/env python3
"""End to end: the host program under Wine logs in against the local service and goes on into
the hall: the apply-service link's exchanges, the attributes and the notice it brings, the exit
dialog's two ways out (leave, and switch account back to the login dialog), the allowance with
its recharge link, and the first-run guide ended from the keyboard."""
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


class HallCase(unittest.TestCase):
    """Logs in with ACCOUNT into a hall that shows the first-run guide when FIRST_RUN is 1."""
    ACCOUNT = run.DEMO
    FIRST_RUN = 0
    SERVICE_ARGS = ()

    def setUp(self):
        self.folder = run.temp_folder("hall_e2e_")
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder, "--web-port", "0", *self.SERVICE_ARGS)
        run.write_settings(self.folder, self.service.ports["logon"], web_port=self.service.ports["web"])
        run.set_guide(self.FIRST_RUN)
        self.host = run.Host(self.folder)
        self.hall = run_demo.log_into_hall(self, self.host, self.ACCOUNT)

    def tearDown(self):
        self.host.wait(1)
        self.service.stop()
        run.set_guide(0)
        shutil.rmtree(self.folder, ignore_errors=True)

    def leave(self, point):
        dialog = run_demo.open_exit_dialog(self.hall)
        self.assertIsNotNone(dialog, "no exit dialog")
        time.sleep(1)
        run.click(dialog, *point)

    def leave_and_end(self):
        self.leave(run_demo.EXIT_LEAVE)
        self.assertEqual(0, self.host.wait(60))

    def records(self, event):
        return [r for r in self.service.records() if r.get("link") == "web" and r.get("event") == event]


class HallEndToEnd(HallCase):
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


# Timed with no window managed by Wine (hall_run.manage_no_window): the hall's own leaving.
class LeavingEndToEnd(HallCase):
    # The match rows' replies trickle, a byte a second: the hall must not wait for them.
    SERVICE_ARGS = ("--trickle-matches",)
    # Quiet, the host ends 0.4 s after the click; far below the 2 s a single wait for a window
    # manager costs, or the seconds an exchange's time-out would.
    LEAVE_BOUND_S = 2.0

    def setUp(self):
        run.manage_no_window(self)
        super().setUp()

    def test_leaving_ends_the_host_within_two_seconds_of_the_answer_with_match_rows_trickling(self):
        run.click(self.hall, *run_demo.MATCH_GAME)
        self.assertTrue(run.wait_for(lambda: self.records("matches"), 20), "the match rows asked nothing")
        time.sleep(2)
        dialog = run_demo.open_exit_dialog(self.hall)
        self.assertIsNotNone(dialog, "no exit dialog")
        time.sleep(1)
        start = time.monotonic()
        run.click(dialog, *run_demo.EXIT_LEAVE)
        self.assertEqual(0, self.host.wait(60))
        took = time.monotonic() - start
        self.assertLess(took, self.LEAVE_BOUND_S, "leaving took %.2f s" % took)
        self.assertIn("host: the hall closed", self.host.log())


class AllowanceEndToEnd(HallCase):
    ACCOUNT = ("recharge", "recharge123")

    def test_a_needed_recharge_opens_the_recharge_page(self):
        shown = self.host.log().count("Halvedorn: UpdateMoney")
        dialog = None
        for _ in range(3):
            run.click(self.hall, *run_demo.BASIC_LIVING)
            dialog = run.find_window_sized(*run_demo.ALLOWANCE_SIZE, timeout=15)
            if dialog:
                break
        self.assertIsNotNone(dialog, "no allowance dialog")
        time.sleep(1)
        if SHOTS:
            run.shoot(dialog, os.path.join(SHOTS, "e2e-allowance-recharge.png"))
        [claim] = self.records("allowance")
        # The service saw the user's own token and answered 102.
        self.assertEqual((10011, True, 102), (claim["user"], claim["token_ok"], claim["result"]))
        self.assertIn("hall: allowance 102, money 0", self.host.log())
        run.click(dialog, *run_demo.ALLOWANCE_RECHARGE)
        centre = run.find_window_sized(712, 552, timeout=15)
        self.assertIsNotNone(centre, "the recharge link opened no player centre")
        self.assertFalse(run.is_visible(dialog))
        run.click(centre, 684, 18)
        self.assertTrue(run.wait_for(lambda: not run.is_visible(centre), 10))
        # Nothing was granted: the panel is given the money it had.
        updates = [line for line in self.host.log().splitlines() if "Halvedorn: UpdateMoney" in line]
        self.assertEqual(shown + 1, len(updates))
        self.assertTrue(updates[-1].endswith("Halvedorn: UpdateMoney 20000 900"), updates[-1])
        self.leave_and_end()


class GuideEndToEnd(HallCase):
    FIRST_RUN = 1

    def test_escape_ends_the_guide_once(self):
        guide = run.find_window_sized(*run_demo.GUIDE_SIZE, timeout=20, other_than=self.hall)
        self.assertIsNotNone(guide, "no first-run guide")
        # A click on the first tip gives the guide the focus; Escape then ends it through the
        # host's message loop.
        run.click(guide, *run_demo.GUIDE_TIPS[0])
        time.sleep(0.5)
        run.key("Escape")
        self.assertTrue(run.wait_for(lambda: not run.is_visible(guide), 15), "the guide stayed")
        self.assertTrue(run.wait_for(lambda: self.records("area-report"), 10))
        time.sleep(1)
        [report] = self.records("area-report")
        self.assertEqual(("10001", None), (report["uid"], report["area"]))
        log = self.host.log()
        self.assertEqual(1, log.count("Quorradine: OnGuideDone"))
        self.assertIn("Quorradine: OnGuideDone 0", log)
        self.assertEqual(0, run.guide_run_first())
        self.leave_and_end()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("--shard", help="I/N: only the I-th of N shares of the cases")
    args, rest = parser.parse_known_args()
    BIN, SHOTS = args.bin, args.screenshots
    run.main(["-v", *rest], args.shard)
