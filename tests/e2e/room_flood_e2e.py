#!/usr/bin/env python3
"""End to end: a room server that floods the room view with records (the local service's
--flood-room) does not lock the player in. In a match room flooded with its match record, the
hall's close button opens the exit dialog within a second, also while a burst of 10,000 records
is being read, and leaving ends the host; the host's log counts the records instead of giving
each a line."""
import argparse
import os
import re
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402
import run_demo  # noqa: E402

BIN = None

ROOM = 259001  # the first room of game 259, a match room: its records go to the side view
# Quiet, the exit dialog stands about 0.1 s after the click and the host ends about 0.4 s after
# the leaving's answer (hall_e2e's LeavingEndToEnd).
ANSWER_BOUND_S = 1.0
LEAVE_BOUND_S = 2.0


class RoomFloodCase(unittest.TestCase):
    """Logs in and enters the match room while the service floods it as FLOOD says."""
    FLOOD = ()

    def setUp(self):
        # Timed without Wine's waits for a window manager the test desktops do not run.
        run.manage_no_window(self)
        self.folder = run.temp_folder("room_flood_e2e_")
        self.addCleanup(shutil.rmtree, self.folder, ignore_errors=True)
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder, "--web-port", "0", "--room-port", "0", "--programs",
                                   os.path.abspath(BIN), *self.FLOOD)
        self.addCleanup(self.service.stop)
        run.lay_games(BIN, self.folder, self.service.ports["room"])
        run.write_settings(self.folder, self.service.ports["logon"], web_port=self.service.ports["web"])
        run.set_guide(0)
        self.host = run.Host(self.folder)
        self.addCleanup(self.host.wait, 1)
        self.hall = run_demo.log_into_hall(self, self.host)
        run_demo.enter_first_room(self.hall, run_demo.UPGRADE_GAME)
        self.assertTrue(run.wait_for(lambda: "Ploverstane: room packet 80000002 of 243 bytes to the side view"
                                     in self.host.log(), 60), self.host.state())

    def flood_sent(self):
        """Records the service has sent the room so far."""
        return max((r["sent"] for r in self.service.records() if r.get("event") == "flood"), default=0)

    def answer_and_leave(self, before_click=lambda: None):
        """Times the close button to the exit dialog, then the leaving to the host's end. A
        machine busy with other tests can slow one answer (quiet, the dialog stands 0.4 s after
        the click; on a loaded machine it took 1.3 s once), so a slow answer is dismissed and
        the click given again, up to three times; a flood that holds input holds it at every
        try (before the room link read in turns: 2.2 to 2.9 s in a burst, no dialog within 30 s
        in a sustained flood). before_click waits for the moment to click."""
        answers = []
        for _ in range(3):
            before_click()
            start = time.monotonic()
            run.click(self.hall, *run_demo.CLOSE_BUTTON)
            dialog = wait_window_sized(*run_demo.EXIT_SIZE, timeout=30)
            answers.append(time.monotonic() - start)
            self.assertIsNotNone(dialog, "no exit dialog within 30 s")
            if answers[-1] < ANSWER_BOUND_S:
                break
            run.xdotool("windowactivate", "--sync", dialog)
            run.key("Escape")
            self.assertTrue(run.wait_for(lambda: not run.is_visible(dialog), 10), "the exit dialog stayed")
        text = ", ".join("%.2f s" % answer for answer in answers)
        self.assertLess(answers[-1], ANSWER_BOUND_S, "the exit dialog stood %s after the clicks" % text)
        time.sleep(1)
        start = time.monotonic()
        run.click(dialog, *run_demo.EXIT_LEAVE)
        self.assertEqual(0, self.host.wait(60))
        took = time.monotonic() - start
        self.assertLess(took, LEAVE_BOUND_S, "leaving took %.2f s" % took)
        print("exit dialog %s after the click, host ended %.2f s after the leaving" % (text, took), file=sys.stderr)

    def check_log_counts(self, at_least):
        """The log gave the first record a line and then counts, the last one of at least that many."""
        log = self.host.log()
        self.assertEqual(1, log.count("Ploverstane: room packet 80000002"))
        totals = [int(n) for n in re.findall(r"Ploverstane: room %d has had (\d+) room packets \(\1 to the side view\)"
                                             % ROOM, log)]
        self.assertTrue(totals, log[-3000:])
        self.assertEqual(sorted(totals), totals)
        self.assertGreaterEqual(totals[-1], at_least)
        # A line per record would be more than half a megabyte a second.
        self.assertLess(os.path.getsize(os.path.join(self.folder, "Ostravine.log")), 512 * 1024)


class SustainedFloodEndToEnd(RoomFloodCase):
    # 10,000 records a second, 2,000 every 0.2 s.
    FLOOD = ("--flood-room", "10000")

    def test_the_close_button_answers_and_leaving_ends_the_host_while_the_flood_goes_on(self):
        self.assertTrue(run.wait_for(lambda: self.flood_sent() >= 30000, 60), "the flood did not start")
        self.answer_and_leave()
        self.check_log_counts(10000)


class BurstEndToEnd(RoomFloodCase):
    # 10,000 records at once, every 4 s.
    FLOOD = ("--flood-room", "2500", "--flood-room-batch", "10000")

    def test_the_close_button_answers_within_a_second_of_a_burst(self):
        # Each click comes as the service sends a burst (the second or a later one), while the
        # room reads it.
        def next_burst():
            sent = max(self.flood_sent(), 10000)
            self.assertTrue(run.wait_for(lambda: self.flood_sent() > sent, 60, poll=0.02), "no burst after %d records" % sent)
        self.answer_and_leave(next_burst)
        self.check_log_counts(10000)


def wait_window_sized(width, height, timeout):
    """A visible window of that size, looked for every 20 ms with one xdotool call; or None."""
    found = []

    def standing():
        listing = run.xdotool("search", "--onlyvisible", "--name", "", "getwindowgeometry", "%@")
        for entry in listing.split("Window ")[1:]:
            if "Geometry: %dx%d" % (width, height) in entry:
                found.append(entry.split()[0])
                return True
        return False

    return found[0] if run.wait_for(standing, timeout, poll=0.02) else None


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    args, rest = parser.parse_known_args()
    BIN = args.bin
    unittest.main(argv=[sys.argv[0], "-v", *rest])
