"""A local service started on free loopback ports for one test, its log in a temporary folder."""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import hall_service as hs  # noqa: E402


class LocalServiceCase(unittest.IsolatedAsyncioTestCase):
    # The listeners a test needs beside the logon port, each on a free port.
    SERVICE_ARGS = ["--web-port", "0"]

    async def asyncSetUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.log_path = os.path.join(self.folder.name, "service.log")
        self.service = hs.Service(hs.parse_args(["--port", "0", *self.SERVICE_ARGS, "--log", self.log_path]))
        self.servers = await self.service.start()

    async def asyncTearDown(self):
        for server in self.servers:
            server.close()
        self.service.log.close()
        self.folder.cleanup()
