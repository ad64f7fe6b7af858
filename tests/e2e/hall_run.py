"""What the run command and the end-to-end tests share: an install folder for the host program,
the local service, the host under Wine, and driving its windows through X (xdotool)."""
import atexit
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "scripts"))
import screenshot  # noqa: E402

# Every service and host started here, so that whatever a failed set-up or an aborted test left
# running is ended when the program ends (unittest skips tearDown when setUp fails).
_started = []


@atexit.register
def _end_leftovers():
    for process in _started:
        if process.poll() is None:
            process.kill()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                pass


# A test program ended by SIGTERM (cmake/own-desktop passes its own end on) runs no atexit
# handler by itself; raising SystemExit instead would only fail the running case (unittest
# catches it), so the leftovers are ended here and the program leaves at once.
def _end_on_term(signum, frame):
    _end_leftovers()
    os._exit(128 + signum)


signal.signal(signal.SIGTERM, _end_on_term)

SETTINGS = """<?xml version="1.0" encoding="utf-8"?>
<Settings>
  <Hall Title="Lindqvar 游戏大厅" DataDir="Data" WebSite="http://127.0.0.1:{web}" WebApi="http://127.0.0.1:{web}"/>
  <Server Host="127.0.0.1" Port="{port}"/>
  <Proxy Type="{proxy_type}" Host="127.0.0.1" Port="{proxy_port}" User="{proxy_user}"/>
{qr_image}  <Pages Icon="http://127.0.0.1:{web}/user/icon.htm" Recharge="http://127.0.0.1:{web}/pay/index.htm"
         Vip="http://127.0.0.1:{web}/vip/index.htm" DepositBox="http://127.0.0.1:{web}/box/index.htm"/>
  <Update Part1="http://127.0.0.1:{web}" Part2="/update" Part3="/check.php"/>
</Settings>
"""
# The data folder's App.config: the allowance service on the local service's web port.
DATA_APP_CONFIG = """<?xml version="1.0" encoding="utf-8"?>
<configuration>
  <Provider>
    <BasicLiving Url="http://127.0.0.1:{web}/volm/schemas/"/>
  </Provider>
  <PlayerCenter/>
</configuration>
"""
# The install folder's App.config, which the side views' library reads beside itself: the sites
# of the match lists and of the match rooms' rules pages on the local service's web port.
INSTALL_APP_CONFIG = """<?xml version="1.0" encoding="utf-8"?>
<configuration>
  <Provider>
    <MatchSite Url="http://127.0.0.1:{web}"/>
    <ClientPageSite Url="http://127.0.0.1:{web}"/>
  </Provider>
  <PlayerCenter/>
</configuration>
"""
TITLE = "Lindqvar"
DEMO = ("demo", "demo123")


def lay_install(bin_dir, folder):
    """Copies the program, its libraries and the installation files into folder."""
    for name in os.listdir(bin_dir):
        if name.lower().endswith((".dll", ".exe")) and not name.lower().endswith("_tests.exe"):
            shutil.copy2(os.path.join(bin_dir, name), folder)
    install = os.path.join(REPO, "service", "install")
    for name in os.listdir(install):
        shutil.copy2(os.path.join(install, name), folder)


def lay_games(bin_dir, folder, room_port):
    """The games' side of an install folder: the updater's copy in Update, games 12, 259, 354 and
    54 installed at the service's current version, game 15 at an older one (21 and the match game
    are not installed), and every room of the server tree pointed at the service's room server."""
    os.makedirs(os.path.join(folder, "Update"), exist_ok=True)
    shutil.copy2(os.path.join(bin_dir, "Crallowen.exe"), os.path.join(folder, "Update"))
    for game, program, source in (("Mahjong12", "Mahjong12.exe", "GameProgram.exe"),
                                  ("Landlord15", "Landlord15.exe", "GameProgramOld.exe"),
                                  ("Upgrade259", "Upgrade259.exe", "GameProgram.exe"),
                                  ("Knockout354", "Knockout354.exe", "GameProgram.exe"),
                                  ("Landlord54", "Landlord54.exe", "GameProgram.exe")):
        os.makedirs(os.path.join(folder, game), exist_ok=True)
        shutil.copy2(os.path.join(bin_dir, "games", source), os.path.join(folder, game, program))
    tree = os.path.join(folder, "Quorradine.xml")
    with open(tree, encoding="utf-8") as f:
        text = f.read()
    with open(tree, "w", encoding="utf-8") as f:
        f.write(re.sub(r'Port="\d+"', 'Port="%d"' % room_port, text))


# With the service's web listener, the login dialog's QR page shows the service's code image.
QR_IMAGE = """  <LoginQrImage Name="LoginQr.png" Url="http://127.0.0.1:{web}/mobile/qr.png"/>
"""


def write_settings(folder, port, web_port=None, proxy_type=0, proxy_port=0, proxy_user=""):
    """The settings file; web_port names the service's web listener (8080, where nothing listens,
    when not given)."""
    qr_image = QR_IMAGE.format(web=web_port) if web_port else ""
    web = web_port or 8080
    with open(os.path.join(folder, "Settings.xml"), "w", encoding="utf-8") as f:
        f.write(SETTINGS.format(port=port, web=web, proxy_type=proxy_type, proxy_port=proxy_port,
                                proxy_user=proxy_user, qr_image=qr_image))
    os.makedirs(os.path.join(folder, "Data"), exist_ok=True)
    with open(os.path.join(folder, "Data", "App.config"), "w", encoding="utf-8") as f:
        f.write(DATA_APP_CONFIG.format(web=web))
    with open(os.path.join(folder, "App.config"), "w", encoding="utf-8") as f:
        f.write(INSTALL_APP_CONFIG.format(web=web))


def guide_file():
    """The hall's guide settings file: named without a folder, it lies in the Windows folder of
    the Wine prefix (the one cmake/wine-run uses)."""
    prefix = os.environ.get("HALL_WINEPREFIX") or os.path.join(REPO, "build", "wineprefix")
    return os.path.join(prefix, "drive_c", "windows", "OstraGuideSetting.ini")


def set_guide(run_first):
    """doRunFirst for the next start of the hall: 1 shows the first-run guide, 0 does not."""
    os.makedirs(os.path.dirname(guide_file()), exist_ok=True)
    with open(guide_file(), "w", encoding="ascii", newline="\r\n") as f:
        f.write("[OstraGuideSetting]\ndoRunFirst=%d\n" % run_first)


def guide_run_first():
    """doRunFirst as the hall left it (1, its default, when the file or the key is missing)."""
    try:
        with open(guide_file(), encoding="ascii", errors="replace") as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key.strip().lower() == "dorunfirst":
                    return int(value.strip() or 0)
    except (OSError, ValueError):
        pass
    return 1


class Service:
    """The local service on free loopback ports."""

    def __init__(self, folder, *extra):
        self.log_path = os.path.join(folder, "service.log")
        ready = os.path.join(folder, "service.ready")
        self.process = subprocess.Popen([sys.executable, os.path.join(REPO, "service", "hall_service.py"),
                                         "--port", "0", "--log", self.log_path, "--ready-file", ready, *extra],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _started.append(self.process)
        # Seconds on a quiet machine, far longer while builds and other tests load it.
        end = time.time() + 120
        while not os.path.exists(ready):
            if self.process.poll() is not None:
                raise RuntimeError("the local service ended (status %s) before it was ready; see %s"
                                   % (self.process.returncode, self.log_path))
            if time.time() > end:
                raise RuntimeError("the local service was not ready within 120 s")
            time.sleep(0.05)
        with open(ready, encoding="utf-8") as f:
            self.ports = json.load(f)["ports"]

    def records(self):
        # A line the service is still writing (no line feed yet) is left for the next reading.
        with open(self.log_path, encoding="utf-8", errors="replace") as f:
            return [json.loads(line) for line in f if line.endswith("\n")]

    def requests(self):
        return [r["request"] for r in self.records() if r.get("event") == "packet" and "request" in r]

    def stop(self):
        self.process.terminate()
        self.process.wait(10)


class Host:
    """Ostravine.exe under Wine, with the report of what the logon left. With hall=False the
    host ends after the login instead of going on into the hall."""

    def __init__(self, folder, hall=True):
        self.folder = folder
        self.report = os.path.join(folder, "report.txt")
        wine_path = "Z:" + self.report.replace("/", "\\")
        args = [os.path.join(REPO, "cmake", "wine-run"), os.path.join(folder, "Ostravine.exe"), "/report", wine_path]
        if not hall:
            args.append("/nohall")
        self.process = subprocess.Popen(args, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        _started.append(self.process)

    def wait(self, timeout):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(10)
            return None

    def report_values(self):
        if not os.path.exists(self.report):
            return {}
        with open(self.report, encoding="utf-8") as f:
            return dict(line.strip().split("=", 1) for line in f if "=" in line)

    def login_window(self, timeout=60.0):
        """The host's login dialog; when it does not appear, a failure that tells why it may not
        have (the state below)."""
        window = find_window(TITLE, timeout)
        if window is None:
            raise AssertionError("the login dialog did not appear\n" + self.state())
        return window

    def state(self):
        """What a failed wait for the host's window reports: whether the host still runs, the
        windows the display shows, and the end of the host's log (its folder goes with the test)."""
        code = self.process.poll()
        lines = ["the host %s" % ("still runs" if code is None else "ended with %s" % code),
                 "visible windows: %s" % ", ".join(
                     repr(xdotool("getwindowname", w)) for w in xdotool("search", "--onlyvisible", "--name", "").split()),
                 "the end of its log:", *self.log().splitlines()[-20:]]
        return "\n".join(lines)

    def log(self):
        """The host's log. Lines that follow another within 50 ms reach the file at the end of
        that moment (the host's log writes at most once in it), so the file is read once it has
        stood still for longer; a log that keeps growing is read after a few tries."""
        path = os.path.join(self.folder, "Ostravine.log")
        if not os.path.exists(path):
            return ""
        for _ in range(5):
            size = os.path.getsize(path)
            time.sleep(0.08)
            if os.path.getsize(path) == size:
                break
        with open(path, "rb") as f:
            return f.read().decode("gbk", "replace")


# Wine hands a window that was activated to the window manager and, when it hides one, waits up
# to 2 s for the manager to confirm the window was withdrawn. The test desktops run none, so
# every top-level window hidden while leaving (the exit dialog, its shade, the frame's shadow,
# the frame) took 2 s there: 8 s that a player's machine never spends. Cases that time the hall
# tell Wine of their own prefix copy to manage no window.
X11_DRIVER_KEY = "HKCU\\Software\\Wine\\X11 Driver"


def wine_reg(*args):
    subprocess.run([os.path.join(REPO, "cmake", "wine-run"), "reg", *args, "/f"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def manage_no_window(case):
    """Wine of the case's own prefix copy manages no window until the case ends; a case run
    without a desktop of its own is skipped (the shared prefix stays as it is)."""
    if not os.environ.get("HALL_WINEPREFIX"):
        case.skipTest("needs a desktop of its own (cmake/own-desktop), whose prefix copy it may change")
    wine_reg("add", X11_DRIVER_KEY, "/v", "Managed", "/d", "N")
    case.addCleanup(wine_reg, "delete", X11_DRIVER_KEY, "/v", "Managed")


def main(argv, shard=None):
    """Runs the calling program's cases as unittest.main does with argv (options and case
    names). shard "I/N" runs only the I-th of N shares of its cases instead (every N-th case in
    name order, from the I-th), so that a long program runs as N tests at once."""
    if not shard:
        unittest.main(module="__main__", argv=[sys.argv[0], *argv])
        return
    index, count = (int(n) for n in shard.split("/"))
    if not 0 <= index < count:
        sys.exit("shard %s: the index is not below the count" % shard)

    def cases(suite):
        for item in suite:
            if isinstance(item, unittest.TestSuite):
                yield from cases(item)
            else:
                yield item
    chosen = sorted(cases(unittest.defaultTestLoader.loadTestsFromModule(sys.modules["__main__"])),
                    key=lambda case: case.id())[index::count]
    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite(chosen))
    sys.exit(0 if result.wasSuccessful() else 1)


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout.strip()


def find_window(name, timeout=60.0):
    end = time.time() + timeout
    while time.time() < end:
        found = xdotool("search", "--onlyvisible", "--name", name).split()
        if found:
            return found[0]
        time.sleep(0.2)
    return None


def find_window_sized(width, height, timeout=30.0, other_than=None):
    """A visible window of that size (the hall's dialogs have no title), other than the one
    given (the first-run guide has the hall's size)."""
    end = time.time() + timeout
    while time.time() < end:
        for window in xdotool("search", "--onlyvisible", "--name", "").split():
            if window == other_than:
                continue
            geometry = xdotool("getwindowgeometry", window)
            if "Geometry: %dx%d" % (width, height) in geometry:
                return window
        time.sleep(0.3)
    return None


def is_visible(window):
    return window in xdotool("search", "--onlyvisible", "--name", "").split()


def wait_for(condition, timeout, poll=0.2):
    """True once condition() holds, asked every poll seconds for up to timeout seconds."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(poll)
    return condition()


def wait_gone(name, timeout):
    """True once no visible window carries the name."""
    return wait_for(lambda: not xdotool("search", "--onlyvisible", "--name", name).split(), timeout)


def click(window, x, y):
    xdotool("mousemove", "--window", window, str(x), str(y), "click", "1")
    time.sleep(0.3)


def type_text(text):
    xdotool("type", "--delay", "60", text)
    time.sleep(0.2)


def key(name):
    xdotool("key", name)
    time.sleep(0.3)


def shoot(window, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    screenshot.main([path, "--display", os.environ.get("DISPLAY", ":0"), "--window", window])


# Points of the login dialog, client pixels.
ACCOUNT = (200, 218)
PASSWORD = (200, 248)
AGREE = (261, 273)
LOGIN = (215, 305)


def escape_until_exit(host, window):
    """Presses Escape in the window until the host ends (a busy display can drop a key); the
    host's exit code, or None."""
    for _ in range(3):
        click(window, *ACCOUNT)
        key("Escape")
        if wait_for(lambda: host.process.poll() is not None, 15):
            return host.process.returncode
    return None


def clear_edit():
    """Empties the focused edit (the edits know no Ctrl+A)."""
    xdotool("key", "End")
    xdotool("key", "--repeat", "32", "--delay", "10", "BackSpace")
    time.sleep(0.2)


def fill_login(window, account, password, agree=True):
    click(window, *ACCOUNT)
    clear_edit()
    type_text(account)
    click(window, *PASSWORD)
    clear_edit()
    type_text(password)
    if agree:
        click(window, *AGREE)


def temp_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)
