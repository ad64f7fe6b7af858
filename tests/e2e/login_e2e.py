#!/usr/bin/env python3
"""End to end: the host program under Wine logs in against the local service on loopback,
driven through X with real key events (so the password keys pass the keyboard hook)."""
import argparse
import hashlib
import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402

BIN = None
SHOTS = None


class LoginEndToEnd(unittest.TestCase):
    def setUp(self):
        self.folder = run.temp_folder("login_e2e_")
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder)
        run.write_settings(self.folder, self.service.ports["logon"])
        self.host = run.Host(self.folder, hall=False)
        self.window = run.find_window(run.TITLE)
        self.assertIsNotNone(self.window, "the login dialog did not appear")

    def tearDown(self):
        self.host.wait(1)
        self.service.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_demo_account_logs_in_and_fills_the_player_object(self):
        run.fill_login(self.window, *run.DEMO)
        if SHOTS:
            run.shoot(self.window, os.path.join(SHOTS, "e2e-login-filled.png"))
        run.click(self.window, *run.LOGIN)
        self.assertEqual(0, self.host.wait(60))
        report = self.host.report_values()
        token = hs_token(10001)
        self.assertEqual({"result": "1", "user": "10001", "token_low": "%08x" % (token & 0xFFFFFFFF),
                          "token_high": "%08x" % (token >> 32), "money": "12345",
                          "password_md5": hashlib.md5(b"demo123").hexdigest(), "mobile": "13800000000"}, report)
        requests = self.service.requests()
        self.assertEqual(1, len(requests))
        request = requests[0]
        # The typed password reaches the server as typed, whatever the hook substituted.
        self.assertEqual((0, 0, "demo", hashlib.md5(b"demo123").hexdigest(), "020105e7"),
                         (request["mode"], request["lock"], request["account"], request["password_md5"],
                          request["version"]))
        self.assertTrue(request["account_padded"] and request["password_padded"])
        self.assertIn("host: logged in as user 10001", self.host.log())

    def test_refusal_shows_the_diction_text_and_a_second_escape_ends_with_cancel(self):
        run.fill_login(self.window, "banned", "banned123")
        run.click(self.window, *run.LOGIN)
        box = run.find_window("提示消息", 30)
        self.assertIsNotNone(box, "no message box")
        if SHOTS:
            run.shoot(box, os.path.join(SHOTS, "e2e-refused.png"))
        self.assertIn("login message: 您的帐号已被冻结，如有疑问请联系客服。", self.host.log())
        run.key("Return")
        time.sleep(1)
        run.click(self.window, 416, 14)  # the close button: the attempt is over, so the dialog ends
        self.assertEqual(1, self.host.wait(60))
        self.assertEqual({"result": "2"}, self.host.report_values())


def hs_token(user_id):
    sys.path.insert(0, os.path.join(run.REPO, "service"))
    import hall_service
    return hall_service.token_for(user_id)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    args, rest = parser.parse_known_args()
    BIN, SHOTS = args.bin, args.screenshots
    unittest.main(argv=[sys.argv[0], "-v", *rest])
