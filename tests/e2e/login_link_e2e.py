#!/usr/bin/env python3
"""End to end: the logon link through the two proxy kinds of the settings (HTTP CONNECT and
SOCKS5, with and without a proxy user), against the local service's loopback proxy doubles. The
direct link is login_e2e.py's."""
import argparse
import os
import shutil
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hall_run as run  # noqa: E402

BIN = None
# The settings file keeps a proxy password only in its protected form, which a test on this side
# cannot make: the proxy user goes without one.
PROXY_USER = "tester"


class ProxyLink(unittest.TestCase):
    def start(self, proxy_type, proxy_name, user):
        self.folder = run.temp_folder("login_link_")
        run.lay_install(BIN, self.folder)
        extra = ["--http-proxy-port", "0", "--socks-proxy-port", "0"]
        if user:
            extra += ["--proxy-user", user, "--proxy-password", ""]
        self.service = run.Service(self.folder, *extra)
        run.write_settings(self.folder, self.service.ports["logon"], proxy_type=proxy_type,
                           proxy_port=self.service.ports[proxy_name], proxy_user=user)
        self.host = run.Host(self.folder, hall=False)
        window = self.host.login_window()
        run.fill_login(window, *run.DEMO)
        run.click(window, *run.LOGIN)
        self.assertEqual(0, self.host.wait(60), "no logon through the proxy")
        self.assertEqual("10001", self.host.report_values().get("user"))
        self.assertEqual(["demo"], [r["account"] for r in self.service.requests()])
        return [r for r in self.service.records() if r.get("link") == proxy_name]

    def tearDown(self):
        self.host.wait(1)
        self.service.stop()
        shutil.rmtree(self.folder, ignore_errors=True)

    def test_http_connect_with_basic_credentials_on_one_line(self):
        records = self.start(1, "http-proxy", PROXY_USER)
        request = [r for r in records if r["event"] == "request"][0]
        self.assertEqual("CONNECT 127.0.0.1:%d HTTP/1.1" % self.service.ports["logon"], request["line"])
        self.assertEqual("ok", request["auth"])
        self.assertTrue(request["authorization_matches"], "both headers carry the same credentials")
        self.assertIn("proxy-authorization", request["headers"])

    def test_http_connect_without_a_user_sends_no_credentials(self):
        records = self.start(1, "http-proxy", "")
        request = [r for r in records if r["event"] == "request"][0]
        self.assertEqual("none", request["auth"])
        self.assertNotIn("authorization", request["headers"])
        self.assertNotIn("proxy-authorization", request["headers"])

    def test_socks5_with_a_user_completes_rfc_1929_and_1928(self):
        records = self.start(2, "socks-proxy", PROXY_USER)
        self.assertEqual(["greeting", "auth", "connect"], [r["event"] for r in records])
        self.assertEqual("05020200", records[0]["bytes"])
        self.assertEqual("ok", records[1]["auth"])
        self.assertEqual("127.0.0.1:%d" % self.service.ports["logon"], records[2]["target"])

    def test_socks5_without_a_user_offers_no_authentication_only(self):
        records = self.start(2, "socks-proxy", "")
        self.assertEqual(["greeting", "connect"], [r["event"] for r in records])
        self.assertEqual("050100", records[0]["bytes"])


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--screenshots")
    args, rest = parser.parse_known_args()
    BIN = args.bin
    unittest.main(argv=[sys.argv[0], "-v", *rest])
