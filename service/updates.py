"""The update check of the download service and the cabinets it names (web listener, GET).

GET /update/check.php?version=<v>&gid=<id> answers one line of JSON. When the service has a
cabinet for id and v is not its program's version (an empty v: not installed), the answer is
{"count":1,"cab":"http://<host>/update/Game<id>.cab","sha256":"<digest of the cabinet>"};
otherwise {"count":0}. GET /update/Game<id>.cab is the cabinet.

Cabinets are built at start from files of the build (--programs, the Windows build's bin
folder): every game of the server tree (install/Quorradine.xml) that names a program gets
games/GameProgram.exe stored under that program's name; component 520 (the updater) gets
Crallowen.exe and 510 (the festival program) Wistmarrow.exe. Without --programs there are no
cabinets and nothing waits. A tampered id (--tamper-cab) is served with its last byte changed
while the check still names the true digest: a download that must be refused.
"""
import hashlib
import json
import os
import re
import urllib.parse
import xml.etree.ElementTree as ElementTree

import cabinet

CHECK_PATH = "/update/check.php"
CAB_PATH = re.compile(r"^/update/Game(\d{1,9})\.cab$")
COMPONENTS = {520: "Crallowen.exe", 510: "Wistmarrow.exe"}


def checked_id(request):
    """The game or component id an update check asks about; None for other requests, -1 for a
    check without a readable id."""
    if request.path != CHECK_PATH:
        return None
    fields = dict(urllib.parse.parse_qsl(request.query, keep_blank_values=True))
    return int(fields["gid"]) if fields.get("gid", "").isdigit() and len(fields["gid"]) < 10 else -1


class Cabinet:
    def __init__(self, program_name, program):
        self.version = cabinet.product_version(program)
        self.data = cabinet.build([(program_name, program)])
        self.sha256 = hashlib.sha256(self.data).hexdigest()


def read_cabinets(tree, programs):
    """Cabinets by id, made from the build's files; none without a bin folder."""
    if not programs:
        return {}
    cabinets = {}
    game_program = os.path.join(programs, "games", "GameProgram.exe")
    if os.path.exists(game_program):
        with open(game_program, "rb") as f:
            program = f.read()
        for game in ElementTree.parse(tree).getroot().findall("Game"):
            name = game.get("Program") or ""
            if re.fullmatch(r"[A-Za-z0-9_]{1,60}\.exe", name):
                cabinets[int(game.get("Id"))] = Cabinet(name, program)
    for gid, name in COMPONENTS.items():
        path = os.path.join(programs, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                cabinets[gid] = Cabinet(name, f.read())
    return cabinets


class Updates:
    def __init__(self, log, tree, programs=None, tampered=()):
        self.log = log
        self.cabinets = read_cabinets(tree, programs)
        self.tampered = set(tampered)

    def answers(self, path):
        return path == CHECK_PATH or CAB_PATH.match(path) is not None

    def answer(self, request):
        status, body, record = self.lookup(request)
        self.log.write(link="web", event="update", method=request.method, target=request.target, status=status, **record)
        return status, body

    def lookup(self, request):
        if request.method != "GET":
            return 404, b"", {}
        if request.path == CHECK_PATH:
            gid = checked_id(request)
            version = dict(urllib.parse.parse_qsl(request.query, keep_blank_values=True)).get("version", "")
            found = self.cabinets.get(gid)
            if not found or version == found.version:
                return 200, b'{"count":0}\n', {"gid": gid, "version": version, "count": 0}
            host = request.headers.get("host", "127.0.0.1")
            answer = {"count": 1, "cab": "http://%s/update/Game%d.cab" % (host, gid), "sha256": found.sha256}
            return 200, (json.dumps(answer, separators=(",", ":")) + "\n").encode(), {
                "gid": gid, "version": version, "count": 1}
        gid = int(CAB_PATH.match(request.path).group(1))
        found = self.cabinets.get(gid)
        if not found:
            return 404, b"", {}
        data = found.data
        if gid in self.tampered:
            data = data[:-1] + bytes([data[-1] ^ 0xFF])
        return 200, data, {"gid": gid, "bytes": len(data)}
