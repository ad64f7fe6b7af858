"""The QR codes of the service's pages: every version the encoder makes is read back by a
decoder from Debian's packages (zbarimg, of zbar-tools, which scripts/setup installs), and the
login dialog's QR image on the web listener holds the download page's address."""
import asyncio
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
import qr_code  # noqa: E402
from service_case import LocalServiceCase  # noqa: E402


def decode(image):
    """What zbarimg reads from the PNG bytes: a list of the one code's text, or nothing."""
    zbarimg = shutil.which("zbarimg")
    if zbarimg is None:
        raise AssertionError("zbarimg is missing: scripts/setup installs it (zbar-tools)")
    with tempfile.NamedTemporaryFile(suffix=".png") as f:
        f.write(image)
        f.flush()
        result = subprocess.run([zbarimg, "--quiet", "--raw", "-Sbinary", f.name], capture_output=True, timeout=30)
    # In binary mode the bytes come as they are, with nothing after them.
    return [result.stdout] if result.returncode == 0 and result.stdout else []


def drawn(text, width=None, height=None):
    matrix = qr_code.encode(text)
    side = (len(matrix) + 8) * 4
    return matrix, qr_code.png(matrix, width or side, height or side)


class Encoder(unittest.TestCase):
    def test_each_version_reads_back(self):
        # The most bytes each version holds at level M, and one more (the next version).
        capacity = {1: 14, 2: 26, 3: 42, 4: 62, 5: 84, 6: 106, 7: 122, 8: 152, 9: 180, 10: 213}
        for version, most in capacity.items():
            for length in (most, most + 1) if version < 10 else (most,):
                text = bytes((0x41 + i * 7) % 256 for i in range(length))
                with self.subTest(version=version, length=length):
                    matrix, image = drawn(text)
                    self.assertEqual(17 + 4 * (version if length == most else version + 1), len(matrix))
                    self.assertEqual([text], decode(image))

    def test_texts_of_the_pages(self):
        for text in ("http://127.0.0.1:8080/mobile/", "http://127.0.0.1:65535/mobile/", "A", "下载 Lindqvar 手机版"):
            with self.subTest(text=text):
                self.assertEqual([text.encode("utf-8")], decode(drawn(text)[1]))

    def test_error_correction_of_the_standard_example(self):
        # Version 1-M, "01234567" in numeric mode: the standard's data and error codewords.
        data = [0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11]
        self.assertEqual([0xA5, 0x24, 0xD4, 0xC1, 0xED, 0x36, 0xC7, 0x87, 0x2C, 0x55],
                         qr_code.error_correction(data, 10))

    def test_limits(self):
        with self.assertRaises(qr_code.TooLong):
            qr_code.encode(b"x" * 214)
        with self.assertRaises(ValueError):
            qr_code.png(qr_code.encode("A"), 28, 28)  # 21 modules and the quiet zone need 29 pixels
        image = qr_code.png(qr_code.encode("A"), 29, 40)
        self.assertEqual((29, 40), (int.from_bytes(image[16:20], "big"), int.from_bytes(image[20:24], "big")))


class ServedImage(LocalServiceCase):
    async def get(self, target):
        reader, writer = await asyncio.open_connection("127.0.0.1", self.service.ports["web"])
        writer.write(b"GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n" % target.encode())
        head = await asyncio.wait_for(reader.readuntil(b"\r\n\r\n"), 2)
        body = await reader.read()
        writer.close()
        return head, body

    async def test_the_login_dialogs_qr_image_holds_the_download_page(self):
        site = "http://127.0.0.1:%d" % self.service.ports["web"]
        head, image = await self.get("/mobile/qr.png")
        self.assertTrue(head.startswith(b"HTTP/1.1 200"))
        self.assertIn(b"Content-Type: image/png\r\n", head)
        # The size of the dialog's QR image, which shows it as it is.
        self.assertEqual((124, 112), (int.from_bytes(image[16:20], "big"), int.from_bytes(image[20:24], "big")))
        self.assertEqual([(site + "/mobile/").encode()], decode(image))
        head, page = await self.get("/mobile/")
        self.assertTrue(head.startswith(b"HTTP/1.1 200"))
        self.assertIn('<img src="/mobile/qr.png"', page.decode("utf-8"))


if __name__ == "__main__":
    unittest.main()
