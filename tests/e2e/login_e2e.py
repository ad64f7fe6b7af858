#!/usr/bin/env python3
"""End to end: the host program under Wine logs in against the local service on loopback,
driven through X with real key events (so the password keys pass the keyboard hook): the
accepted and refused results, the apology for results without a text, the 15-second time-out
(a silent server, a dropped link, a reply that comes too late),
and cancelling with Esc, during a connect or with no attempt at all."""
import argparse
import hashlib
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


APOLOGY = "非常抱歉，您的登录过程发生异常，请稍后再试，谢谢！"


class LoginEndToEnd(unittest.TestCase):
    # Settings of the run beyond the logon port (the proxy tests set theirs).
    def settings(self):
        return {}

    def setUp(self):
        self.folder = run.temp_folder("login_e2e_")
        run.lay_install(BIN, self.folder)
        self.service = run.Service(self.folder, "--stall-port", "0")
        run.write_settings(self.folder, self.service.ports["logon"], **self.settings())
        self.host = run.Host(self.folder, hall=False)
        self.window = self.host.login_window()

    def tearDown(self):
        if self.host:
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
        self.assertTrue(run_demo.close_box(box), "the message box did not close")
        time.sleep(1)
        run.click(self.window, 416, 14)  # the close button: the attempt is over, so the dialog ends
        self.assertEqual(1, self.host.wait(60))
        self.assertEqual({"result": "2"}, self.host.report_values())


    def close_box(self, timeout=30):
        box = run.find_window("提示消息", timeout)
        self.assertIsNotNone(box, "no message box")
        self.assertTrue(run_demo.close_box(box), "the message box did not close")

    def end_with_escape(self):
        return run.escape_until_exit(self.host, self.window)

    def logon(self, account, password, agree=True):
        run.fill_login(self.window, account, password, agree)
        run.click(self.window, *run.LOGIN)

    def messages(self):
        return [line for line in self.host.log().splitlines() if "login message: " in line]

    def connects(self):
        return [r.get("event") for r in self.service.records() if r.get("link") == "logon"].count("connected")

    def logon_until(self, account, password, agree, done, what):
        """Logs on until done() holds. A key or click lost on a busy display makes the dialog
        refuse the input with a text instead; the agreement box is clicked again only when that
        text asks for it."""
        for _ in range(3):
            linked = self.connects()
            self.logon(account, password, agree)
            if run.wait_for(done, 10):
                return
            self.assertEqual(linked, self.connects(), "a link was made but no " + what + " came")
            said = self.messages()
            agree = bool(said) and "同意条款" in said[-1]
            self.close_box()
        self.fail("no %s for %s" % (what, account))

    def logon_until_sent(self, account, password, agree):
        def sent():
            return [r["account"] for r in self.service.requests()].count(account)
        before = sent()
        self.logon_until(account, password, agree, lambda: sent() > before, "request")

    def restart(self, **settings):
        """Starts the host again with other settings."""
        self.host.wait(1)
        self.host = None
        run.write_settings(self.folder, self.service.ports["logon"], **settings)
        self.host = run.Host(self.folder, hall=False)
        self.window = self.host.login_window()

    def test_first_escape_with_no_attempt_ends_the_dialog(self):
        self.assertEqual(1, self.end_with_escape())
        self.assertEqual({"result": "2"}, self.host.report_values())
        self.assertEqual([], self.service.requests())

    def test_accepted_result_with_a_text_shows_it_and_logs_on(self):
        self.logon("notice", "notice123")
        self.close_box()
        self.assertEqual(0, self.host.wait(60))
        self.assertEqual(("1", "10002"), (self.host.report_values().get("result"), self.host.report_values().get("user")))
        self.assertIn("login message: 欢迎回来！您的帐号今天有新的活动奖励，请登录后到大厅领取。", self.host.log())

    def test_results_without_a_text_show_the_apology_and_leave_no_player(self):
        # 7 is accepted but has no text: its player object goes again. 0xFFFFFFFF counts as a
        # refusal: there never is one. The apology closes by itself after its countdown.
        for account in ("oddcode", "broken"):
            with self.subTest(account=account):
                self.logon(account, account + "123", agree=account == "oddcode")  # the box stays checked
                self.assertIsNotNone(run.find_window("提示消息", 30), "no apology")
                started = time.time()
                self.assertTrue(run.wait_gone("提示消息", 20), "the apology did not close by itself")
                self.assertGreaterEqual(time.time() - started, 8)
        self.assertEqual(2, self.host.log().count("login message: " + APOLOGY))
        self.assertEqual(1, self.end_with_escape())
        self.assertEqual({"result": "2"}, self.host.report_values(), "no player object left")

    def test_silent_account_times_out_after_fifteen_seconds_and_enter_starts_nothing(self):
        self.logon("silent", "silent123")
        for _ in range(3):
            run.key("Return")  # during the attempt: no second one
        started = time.time()
        self.assertIsNotNone(run.find_window("提示消息", 40), "no time-out")
        waited = time.time() - started
        self.assertTrue(12 <= waited <= 25, "the reply was given up after %.1f s" % waited)
        self.assertIn("login message: " + APOLOGY, self.host.log())
        connects = [r for r in self.service.records() if r.get("link") == "logon" and r.get("event") == "connected"]
        self.assertEqual(1, len(connects))
        self.assertEqual(["silent"], [r["account"] for r in self.service.requests()])
        self.close_box()
        self.assertEqual(1, self.end_with_escape())

    def test_dropped_link_and_late_reply_end_in_the_time_out_and_log_nobody_on(self):
        # The dropped link is only logged; the reply's time-out ends the attempt. The slow
        # account's reply comes a second after the time-out closed the link: it logs nobody on.
        for account in ("dropper", "slow"):
            with self.subTest(account=account):
                self.logon_until_sent(account, account + "123", agree=account == "dropper")  # the box stays checked
                self.close_box(40)
        self.assertTrue(run.wait_for(lambda: any(r.get("event") == "sent" for r in self.service.records()), 20),
                        "the slow reply was never sent")
        self.assertEqual(["dropper", "slow"], [r["account"] for r in self.service.requests()])
        self.assertEqual(2, self.host.log().count("login message: " + APOLOGY))
        self.assertIn("请求断开连接", self.host.log())
        self.assertIsNone(self.host.process.poll(), "the late reply ended the dialog")
        self.assertEqual(1, self.end_with_escape())
        self.assertEqual({"result": "2"}, self.host.report_values(), "no player object left")

    def test_escape_during_a_connect_cancels_it_and_keeps_the_dialog(self):
        # Through an HTTP proxy that never answers, the connect stays pending.
        self.restart(proxy_type=1, proxy_port=self.service.ports["stall"])
        self.logon("demo", "demo123")
        self.assertTrue(run.wait_for(lambda: self.stall_events() == ["connected"], 20), self.stall_events())
        # Escape again only while the link stands: a busy display can drop the key.
        def closed():
            return self.stall_events() == ["connected", "closed"]
        for _ in range(3):
            run.xdotool("windowactivate", "--sync", self.window)
            run.key("Escape")
            if run.wait_for(closed, 10):
                break
        self.assertTrue(closed(), "the link through the proxy was not closed")
        time.sleep(3)
        self.assertIsNone(self.host.process.poll(), "the first Escape ended the dialog")
        self.assertEqual([], self.service.requests())
        self.assertEqual(1, self.end_with_escape())

    def stall_events(self):
        return [r["event"] for r in self.service.records() if r.get("link") == "stall"]


def hs_token(user_id):
    sys.path.insert(0, os.path.join(run.REPO, "service"))
    import hall_service
    return hall_service.token_for(user_id)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("--shard", help="I/N: only the I-th of N shares of the cases")
    args, rest = parser.parse_known_args()
    BIN, SHOTS = args.bin, args.screenshots
    run.main(["-v", *rest], args.shard)
