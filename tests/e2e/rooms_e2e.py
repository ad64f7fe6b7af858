#!/usr/bin/env python3
"""End to end: the hall's rooms under Wine against the local service. The room list's match
rows ask the match API; a room of a game that is not installed is entered through the
question, the download, the cabinet's check and the updater, and the room view connects to the
room server; a cabinet that does not match its digest is refused, the player told, and nothing is
run; an update check that trickles holds the hall no longer than its time-out."""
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


class RoomsEndToEnd(unittest.TestCase):
    def start(self, *extra):
        self.folder = run.temp_folder("rooms_e2e_")
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder, "--web-port", "0", "--room-port", "0", "--programs",
                                   os.path.abspath(BIN), *extra)
        run.lay_games(BIN, self.folder, self.service.ports["room"])
        run.write_settings(self.folder, self.service.ports["logon"], web_port=self.service.ports["web"])
        # No first-run guide over the hall.
        run.set_guide(0)
        self.host = run.Host(self.folder)
        self.hall = run_demo.log_into_hall(self, self.host)

    def tearDown(self):
        if getattr(self, "host", None):
            dialog = run_demo.open_exit_dialog(self.hall) if self.host.process.poll() is None else None
            if dialog:
                time.sleep(1)
                run.click(dialog, *run_demo.EXIT_LEAVE)
            self.host.wait(60)
            self.service.stop()
            shutil.rmtree(self.folder, ignore_errors=True)

    def wait_log(self, text, timeout=60):
        return run.wait_for(lambda: text in self.host.log(), timeout)

    def answer_download_question(self):
        run.click(self.hall, *run_demo.CHESS_GAME)
        time.sleep(1)
        run.click(self.hall, *run_demo.FIRST_ROW_ENTER)
        question = run.find_window("提示消息", 30)
        self.assertIsNotNone(question, "no download question")
        run.xdotool("windowactivate", "--sync", question)
        run.key("Return")

    def test_match_rows_and_a_room_entered_through_the_download(self):
        self.start()
        run.click(self.hall, *run_demo.MATCH_GAME)
        self.assertTrue(run.wait_for(lambda: any(r.get("event") == "matches" for r in self.service.records()), 30))
        time.sleep(2)
        asked = [r for r in self.service.records() if r.get("event") == "matches"]
        daily = "/pub/g150.php?act=matchsToday&roomId=150001&uid=10001"
        self.assertIn(daily, [r["target"] for r in asked])
        self.assertIn("/pub/g150.php?act=matchs", [r["target"] for r in asked])
        self.assertTrue(all(r["body"].endswith(r["target"]) and r["status"] == 200 for r in asked))
        if SHOTS:
            run.shoot(self.hall, os.path.join(SHOTS, "e2e-room-list.png"))

        self.answer_download_question()
        self.assertTrue(self.wait_log("Ploverstane: welcome 21001"), self.host.log()[-3000:])
        self.assertTrue(os.path.exists(os.path.join(self.folder, "Chess21.exe")))
        with open(os.path.join(self.folder, "Update", "Crallowen.log"), encoding="gbk") as f:
            self.assertIn("Crallowen: extracted", f.read())
        log = self.host.log()
        self.assertIn("Quorradine: OnGameUpdated 21", log)
        self.assertIn("hall: the updater ended with 0", log)
        updates = [r for r in self.service.records() if r.get("event") == "update"]
        self.assertIn((21, 1), [(r.get("gid"), r.get("count")) for r in updates])
        self.assertIn("/update/Game21.cab", [r["target"] for r in updates])
        entered = [r for r in self.service.records() if r.get("event") == "enter"]
        self.assertEqual([(21001, 10001)], [(r["room"], r["user"]) for r in entered])
        time.sleep(1)
        if SHOTS:
            run.shoot(self.hall, os.path.join(SHOTS, "e2e-room.png"))

    def test_a_cabinet_that_does_not_match_is_refused(self):
        self.start("--tamper-cab", "21")
        self.answer_download_question()
        self.assertTrue(self.wait_log("refused: its SHA-256"), self.host.log()[-3000:])
        # The player who agreed to the download is told that nothing was installed.
        self.assertTrue(self.wait_log("hall message: 游戏下载无法校验，未安装任何内容。"), self.host.log()[-3000:])
        box = run.find_window("提示消息", 30)
        self.assertIsNotNone(box, "no message after the refused download")
        self.assertTrue(run_demo.close_box(box), "the message did not close")
        time.sleep(2)
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Chess21.exe")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Update", "Crallowen.log")))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "Data", "Download", "Game21.cab")))
        self.assertNotIn("Ploverstane: CreateRoomView", self.host.log())
        self.assertEqual([], [r for r in self.service.records() if r.get("event") == "enter"])

    # The download service's update check ends at its time-out, whatever its server does.
    CHECK_TIMEOUT_S = 10.0

    def test_the_hall_answers_its_close_button_during_a_trickling_update_check(self):
        # Game 15 is installed and outdated: entering its room asks the update check first, whose
        # answer comes two bytes a second (a minute in all). The hall waits for it on its
        # user-interface thread, but no longer than the check's time-out; a failed check counts
        # as no update, so the room is entered, and the close button pressed meanwhile is answered.
        self.start("--trickle-update", "15")
        run.click(self.hall, *run_demo.LANDLORD_GAME)
        time.sleep(1)
        entered = time.monotonic()
        run.click(self.hall, *run_demo.FIRST_ROW_ENTER)
        self.assertTrue(run.wait_for(
            lambda: any(r.get("gid") == 15 for r in self.service.records() if r.get("event") == "update"), 10))
        time.sleep(1)
        pressed = time.monotonic()
        run.click(self.hall, *run_demo.CLOSE_BUTTON)
        dialog = run.find_window_sized(*run_demo.EXIT_SIZE, timeout=60)
        answered = time.monotonic()
        self.assertIsNotNone(dialog, "no exit dialog")
        print("exit dialog %.1f s after the close button, %.1f s after the room's button" % (
            answered - pressed, answered - entered), file=sys.stderr)
        self.assertLess(answered - entered, self.CHECK_TIMEOUT_S + 2)
        log = self.host.log()
        self.assertIn("Ebbrathine: CheckUpdate of Game15.cab failed: the time-out passed", log)
        self.assertIn("Ploverstane: Connect 15001", log)
        self.assertNotIn("hall message:", log.split("Ebbrathine: CheckUpdate Landlord", 1)[-1])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    args, rest = parser.parse_known_args()
    BIN, SHOTS = args.bin, args.screenshots
    unittest.main(argv=[sys.argv[0], "-v", *rest])
