#!/usr/bin/env python3
"""End to end: the side views beside the hall's rooms under Wine against the local service. The
room view makes the side view of its room's kind, hands it the room server's records, the player
and the base addresses; the side view asks the task web API and the reward service; a task is
claimed and a reward accepted with a remark, which the service deciphers; an anti-cheat room of
game 54 gets its room status and game record, and a claim's answer comes back to the room."""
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


class SideViewsEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = run.temp_folder("side_views_e2e_")
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder, "--web-port", "0", "--room-port", "0", "--programs",
                                   os.path.abspath(BIN))
        run.lay_games(BIN, self.folder, self.service.ports["room"])
        run.write_settings(self.folder, self.service.ports["logon"], web_port=self.service.ports["web"])
        # No first-run guide over the hall.
        run.set_guide(0)
        self.host = run.Host(self.folder)
        self.hall = run_demo.log_into_hall(self, self.host)
        # The tabs as the run has them (a game's detail tab open), so a room's tab stands where
        # the run closes it.
        run.click(self.hall, *run_demo.FIRST_GAME_DETAIL)
        time.sleep(1)
        run.click(self.hall, *run_demo.HOME_TAB)
        time.sleep(1)

    def tearDown(self):
        dialog = run_demo.open_exit_dialog(self.hall) if self.host.process.poll() is None else None
        if dialog:
            time.sleep(1)
            run.click(dialog, *run_demo.EXIT_LEAVE)
        self.host.wait(60)
        self.service.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def wait_log(self, text, timeout=30):
        return run.wait_for(lambda: text in self.host.log(), timeout)

    def records(self, link, event):
        return [r for r in self.service.records() if r.get("link") == link and r.get("event") == event]

    def wait_records(self, link, event, count=1, timeout=30):
        return run.wait_for(lambda: len(self.records(link, event)) >= count, timeout)

    def test_side_views_of_a_match_room_and_an_anti_cheat_room(self):
        run_demo.enter_first_room(self.hall, run_demo.UPGRADE_GAME)
        self.assertTrue(self.wait_log("Ploverstane: side view of kind 2 made"), self.host.log()[-3000:])
        # The match record (204 bytes after its head), then the player and the two base addresses.
        self.assertTrue(self.wait_log("Ploverstane: room packet 80000002 of 243 bytes to the side view"))
        web = "http://127.0.0.1:%d" % self.service.ports["web"]
        self.assertIn("Ploverstane: side view bases %s/reward/ %s/task/" % (web, web), self.host.log())
        # The checks behind the tabs' dots: the room's tasks, the player's totals.
        self.assertTrue(self.wait_records("task-api", "task-list"))
        self.assertIn("gameid=259&userid=10001&roomid=259001", self.records("task-api", "task-list")[0]["target"])
        self.assertTrue(self.wait_records("reward", "totals"))
        # The rules page under the ranking, from the site of the install folder's App.config.
        self.assertTrue(run.wait_for(lambda: any(r.get("target") == "/game/259001a.html" and r.get("status") == 200
                                                 for r in self.records("web", "page")), 30))
        # A game played: its pushes and the record again reach the side view.
        self.assertTrue(self.wait_log("Ploverstane: room packet 80000005"))

        run_demo.side_click(self.hall, run_demo.MATCH_REWARD_TAB)
        self.assertTrue(self.wait_records("reward", "items", 4), "one items request per type with items")
        time.sleep(2)
        run_demo.accept_with_remark(self.hall, SHOTS or self.folder)
        self.assertTrue(self.wait_records("reward", "accept"))
        self.assertEqual(run_demo.REMARK, self.records("reward", "accept")[0].get("remark"))

        run_demo.side_click(self.hall, run_demo.MATCH_TASK_TAB)
        self.assertTrue(self.wait_records("task-api", "task-list", 2))
        time.sleep(2)
        self.assertTrue(run_demo.click_claim_button(self.hall, 0))
        self.assertTrue(self.wait_records("task-api", "draw-award"))
        self.assertIn("taskid=25901", self.records("task-api", "draw-award")[0]["target"])
        if SHOTS:
            run.shoot(self.hall, os.path.join(SHOTS, "e2e-side-match-room.png"))

        run_demo.close_room_tab(self.hall, self.host, 259001)
        run_demo.enter_first_room(self.hall, run_demo.FAIR_GAME)
        self.assertTrue(self.wait_log("Ploverstane: side view of kind 3 made"), self.host.log()[-3000:])
        self.assertTrue(self.wait_log("Ploverstane: room packet 80000003 of 20 bytes to the side view"))
        self.assertTrue(self.wait_log("Ploverstane: room packet 80000004 of 89 bytes to the side view"))
        # The anti-cheat view fetches the rewards at once.
        self.assertTrue(self.wait_records("reward", "totals", 3))
        run_demo.side_click(self.hall, run_demo.RECORD_TAB)
        run_demo.side_click(self.hall, run_demo.FAIR_TASK_TAB)
        self.assertTrue(run.wait_for(lambda: any("roomid=54001" in r["target"]
                                                 for r in self.records("task-api", "task-list")), 30))
        # The bases came after the game record, which names the room: no check asked for room 0.
        self.assertEqual([], [r["target"] for r in self.records("task-api", "task-list") if "roomid=0&" in r["target"]])
        time.sleep(2)
        self.assertTrue(run_demo.click_claim_button(self.hall, 0))
        self.assertTrue(self.wait_log("Ploverstane: task notice of 54001: 领取成功"), self.host.log()[-3000:])
        if SHOTS:
            run.shoot(self.hall, os.path.join(SHOTS, "e2e-side-anticheat-room.png"))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    args, rest = parser.parse_known_args()
    BIN, SHOTS = args.bin, args.screenshots
    unittest.main(argv=[sys.argv[0], "-v", *rest])
