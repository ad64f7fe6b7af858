#!/usr/bin/env python3
"""End to end: the host program logs on against a hostile logon server played here (not the
local service), which sends attribute packets for other users before its replies. A refused
attempt with stray packets, then a good retry in the same dialog: the host, its report and its
log name the user the accepted reply names, with that user's attributes only."""
import argparse
import hashlib
import os
import shutil
import socketserver
import struct
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402
import run_demo  # noqa: E402

BIN = None
HEADER = struct.Struct("<2sHBBIH")
CMD_LOGON, CMD_VALUES, CMD_REPLY = 1, 5, 0x80000001
TOKEN = b"1234567890abcdef"


def frame(command, body):
    return HEADER.pack(b"KQ", len(body), 0, 0, command, 0) + body


def values(user, money, mobile):
    """An attribute packet: the money (id 4) and the mobile number (id 32)."""
    text = mobile.encode()
    return frame(CMD_VALUES, struct.pack("<HIHIHH", 0, user, 4, money, 32, len(text)) + text)


def reply(result, user):
    return frame(CMD_REPLY, struct.pack("<II", result, user) + TOKEN + bytes(4))


class HostileLogonServer(socketserver.ThreadingTCPServer):
    """Answers the i-th logon request (over any connection) with the frames of script[i]."""
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, script):
        self.script, self.requests, self.lock = script, 0, threading.Lock()
        super().__init__(("127.0.0.1", 0), HostileLogonServer.Handler)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    class Handler(socketserver.BaseRequestHandler):
        def read(self, count):
            data = b""
            while len(data) < count:
                chunk = self.request.recv(count - len(data))
                if not chunk:
                    raise ConnectionError
                data += chunk
            return data

        def handle(self):
            server = self.server
            try:
                while True:
                    _, length, _, _, command, _ = HEADER.unpack(self.read(HEADER.size))
                    self.read(length)
                    if command != CMD_LOGON:
                        continue
                    with server.lock:
                        index, server.requests = server.requests, server.requests + 1
                    if index < len(server.script):
                        self.request.sendall(b"".join(server.script[index]))
            except (ConnectionError, OSError):
                pass


class HostileLogon(unittest.TestCase):
    def setUp(self):
        self.folder = run.temp_folder("hostile_e2e_")
        run.lay_install(BIN, self.folder)
        self.server = HostileLogonServer([
            [values(777, 1, "1"), values(778, 2, "2"), reply(100, 778)],
            [values(778, 2, "2"), values(10001, 12345, "13800000000"), values(779, 3, "3"), reply(0, 10001)],
        ])
        run.write_settings(self.folder, self.server.server_address[1])
        self.host = run.Host(self.folder, hall=False)
        self.window = self.host.login_window()

    def tearDown(self):
        if self.host.process.poll() is None:
            run.escape_until_exit(self.host, self.window)
        self.host.wait(1)
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def press_login_until_asked(self, count):
        """Presses the login button until the server had count requests (a click can be lost on
        a busy display)."""
        for _ in range(3):
            run.click(self.window, *run.LOGIN)
            if run.wait_for(lambda: self.server.requests >= count, 10):
                return
        self.fail("the server had %d requests, not %d" % (self.server.requests, count))

    def test_the_host_logs_in_the_user_the_accepted_reply_names(self):
        run.fill_login(self.window, *run.DEMO)
        self.press_login_until_asked(1)
        box = run.find_window("提示消息", 30)
        self.assertIsNotNone(box, "the refusal was not shown")
        self.assertTrue(run_demo.close_box(box), "the message box did not close")
        self.assertTrue(run.wait_for(lambda: "login message: 您的帐号已被冻结" in self.host.log(), 10))
        self.press_login_until_asked(2)
        self.assertEqual(0, self.host.wait(60), "no logon")
        report = self.host.report_values()
        self.assertEqual({"result": "1", "user": "10001", "token_low": "90abcdef", "token_high": "12345678",
                          "money": "12345", "password_md5": hashlib.md5(b"demo123").hexdigest(),
                          "mobile": "13800000000"}, report)
        self.assertIn("host: logged in as user 10001", self.host.log())
        self.assertIn("attribute packets for other users than 10001 dropped", self.host.log())


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    args, rest = parser.parse_known_args()
    BIN = args.bin
    unittest.main(argv=[sys.argv[0], "-v", *rest])
