#!/usr/bin/env python3
"""End to end: the login dialog's popups and pages under Wine, driven through X: the on-screen
keyboard (mixed with real keys), the saved-account list (its toggle, choice and delete), the
customer-service and QR pages, the registration and password-recovery dialogs, and the mobile
verification of result 99. Screenshots of each go to --screenshots."""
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

# Points of the login dialog (client pixels) beyond hall_run's.
KEYBOARD_BUTTON = (307, 245)
ARROW_TOP = (309, 210)
ARROW_LOW = (309, 228)  # on the arrow button, below the few pixels a narrower zone had
QUESTION = (357, 14)
QR = (401, 311)
RETURN = (215, 305)
REGISTER = (340, 224)
FORGOTTEN = (340, 252)
SAVED = ('<?xml version="1.0" encoding="utf-8"?>\n<LogonInfo><UserItem License="1"><UserItem UserName="alice"/>'
         '<UserItem UserName="bob" LockMach="1"/><UserItem UserName="demo"/></UserItem></LogonInfo>\n')


def popup(size, timeout=5.0):
    """The visible window of that size ("358x108"), or None."""
    end = time.time() + timeout
    while time.time() < end:
        for window in run.xdotool("search", "--onlyvisible", "--name", "").split():
            if "Geometry: %s" % size in run.xdotool("getwindowgeometry", window):
                return window
        time.sleep(0.2)
    return None


def gone(size, timeout=6.0):
    # Hiding an activated window takes Wine two seconds without a window manager.
    return run.wait_for(lambda: popup(size, 0.1) is None, timeout)


def soft_key(char):
    rows = ["`1234567890", "=-[]\\;',./", "abcdefghijklm", "nopqrstuvwxyz"]
    for r, row in enumerate(rows):
        if char in row:
            return 5 + 26 * row.index(char) + 12, 5 + 25 * r + 12
    raise ValueError(char)


class LoginPopups(unittest.TestCase):
    def setUp(self):
        self.folder = run.temp_folder("login_popups_")
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder)
        run.write_settings(self.folder, self.service.ports["logon"])
        self.host = None

    def start(self):
        self.host = run.Host(self.folder, hall=False)
        self.window = self.host.login_window()
        time.sleep(0.5)

    def tearDown(self):
        if self.host:
            self.host.wait(1)
        self.service.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def end_with_escape(self):
        return run.escape_until_exit(self.host, self.window)

    def shoot(self, window, name):
        if SHOTS:
            run.shoot(window, os.path.join(SHOTS, name))

    def test_soft_keyboard_completes_a_typed_password(self):
        self.start()
        run.click(self.window, *run.ACCOUNT)
        run.clear_edit()
        run.type_text("demo")
        run.click(self.window, *run.AGREE)
        run.click(self.window, *run.PASSWORD)
        run.type_text("demo")  # real keys: substituted by the hook, turned back for the request
        run.click(self.window, *KEYBOARD_BUTTON)
        keyboard = popup("358x108")
        self.assertIsNotNone(keyboard, "no soft keyboard")
        for char in "123":
            run.click(keyboard, *soft_key(char))
        run.click(keyboard, 278, 42)  # Shift: "1" becomes "!"
        self.shoot(keyboard, "login-soft-keyboard-shifted.png")
        run.click(keyboard, *soft_key("1"))
        run.click(keyboard, 317, 17)  # Back takes the "!" off again
        run.click(self.window, *run.ACCOUNT)
        self.assertTrue(gone("358x108"), "the keyboard stayed after a click on the dialog")
        run.click(self.window, *run.LOGIN)
        self.assertEqual(0, self.host.wait(60))
        self.assertEqual([hashlib.md5(b"demo123").hexdigest()], [r["password_md5"] for r in self.service.requests()])

    def test_saved_account_list_toggles_chooses_and_deletes(self):
        os.makedirs(os.path.join(self.folder, "Data"), exist_ok=True)
        with open(os.path.join(self.folder, "Data", "Profiles.xml"), "w", encoding="utf-8") as f:
            f.write(SAVED)
        self.start()
        run.click(self.window, *ARROW_TOP)
        accounts = popup("214x86")
        self.assertIsNotNone(accounts, "no list of the three saved accounts")
        run.xdotool("mousemove", "--window", accounts, "60", "42")
        time.sleep(0.5)
        self.shoot(accounts, "login-saved-accounts.png")
        run.click(self.window, *ARROW_LOW)
        self.assertTrue(gone("214x86"), "a press on the arrow did not close the list")
        run.click(self.window, *ARROW_TOP)
        accounts = popup("214x86")
        run.click(accounts, 60, 42)  # the second row: bob, with the machine locked
        self.assertTrue(gone("214x86"), "choosing a row did not close the list")
        self.shoot(self.window, "login-saved-account-chosen.png")
        run.click(self.window, *ARROW_TOP)
        accounts = popup("214x86")
        run.xdotool("mousemove", "--window", accounts, "60", "70")
        time.sleep(0.3)
        run.click(accounts, 199, 71)  # the delete button of the bottom row: alice
        self.assertIsNotNone(popup("214x58"), "the list did not stay open with two rows")
        with open(os.path.join(self.folder, "Data", "Profiles.xml"), encoding="utf-8") as f:
            saved = f.read()
        self.assertNotIn("alice", saved)
        self.assertIn("bob", saved)
        self.assertIn("demo", saved)

    def test_pages_and_web_dialogs(self):
        self.start()
        self.shoot(self.window, "login-page.png")
        for button, name in ((QUESTION, "login-service-page.png"), (QR, "login-qr-page.png")):
            run.click(self.window, *button)
            time.sleep(0.5)
            self.shoot(self.window, name)
            run.click(self.window, *RETURN)
            time.sleep(0.3)
        for link, name in ((REGISTER, "login-register-dialog.png"), (FORGOTTEN, "login-find-password-dialog.png")):
            run.click(self.window, *link)
            dialog = popup("712x551")
            self.assertIsNotNone(dialog, name)
            time.sleep(0.5)
            self.shoot(dialog, name)
            run.click(dialog, 712 - 24, 16)  # its close button
            self.assertTrue(gone("712x551"), name + " did not close")
        self.assertEqual(1, self.end_with_escape(), "the login dialog is still there after its web dialogs")

    def test_mobile_verification_closed_cancels_the_attempt(self):
        self.start()
        run.fill_login(self.window, "mobile", "mobile123")
        run.click(self.window, *run.LOGIN)
        check = popup("535x350", 30)
        self.assertIsNotNone(check, "no mobile verification for result 99")
        time.sleep(0.5)
        self.shoot(check, "login-mobile-check.png")
        run.click(check, 481 + 24, 2 + 16)  # its close button
        self.assertTrue(run.wait_for(lambda: any(r.get("event") == "closed" and r.get("link") == "logon"
                                                 for r in self.service.records()), 20), "the attempt still waits")
        time.sleep(2)
        self.assertEqual(1, self.end_with_escape())
        self.assertEqual({"result": "2"}, self.host.report_values(), "the 99 reply's player object was left")


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    args, rest = parser.parse_known_args()
    BIN, SHOTS = args.bin, args.screenshots
    unittest.main(argv=[sys.argv[0], "-v", *rest])
