#!/usr/bin/env python3
"""The layer check on small trees of its own: what it lets pass and what it refuses."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
FOLDERS = ["tests/support", "low", "mid", "high", "tests"]

# A tree whose every include points down or stays in its folder.
CLEAN = {
    "tests/support/include/testsupport/Wait.h": "#pragma once\n",
    "low/include/low/Types.h": "#pragma once\n#include <cstdint>\n",
    "low/src/Types.cpp": '#include "low/Types.h"\n#include "testsupport/Wait.h"\n',
    "mid/include/mid/Api.h": '#pragma once\n#include "low/Types.h"\n',
    "mid/src/Local.h": "#pragma once\n",
    "mid/src/Api.cpp": '#include "Local.h"\n#include "mid/Api.h"\n#include <windows.h>\n',
    "mid/res/mid.rc": '#include "../src/Local.h"\n',
    # A name that a folder above also has: the folder's own is the one it includes.
    "mid/src/Common.h": "#pragma once\n",
    "mid/tests/ApiTest.cpp": '#include "Common.h"\n#include "mid/Api.h"\n',
    "high/src/Common.h": "#pragma once\n",
    "high/include/high/High.h": "#pragma once\n",
    "high/src/High.cpp": '#include "Common.h"\n#include "mid/Api.h"\n#include "low/Types.h"\n',
    "tests/e2e/Probe.cpp": '#include "mid/Api.h"\n#include "testsupport/Wait.h"\n',
}


def run_check(root, folders=FOLDERS):
    result = subprocess.run([sys.executable, CHECK, "--root", root] + folders, capture_output=True, text=True)
    return result.returncode, result.stdout


class LayerCheck(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp(prefix="layers-")
        self.addCleanup(lambda: subprocess.run(["rm", "-rf", root]))
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as out:
                out.write(text)
        return root

    def test_a_tree_whose_includes_point_down_passes(self):
        status, output = run_check(self.tree(CLEAN))
        self.assertEqual(0, status, output)
        self.assertIn("no include points up", output)

    def test_each_planted_upward_include_is_named_with_its_file_line_and_header(self):
        planted = [
            # (file, its text, the line expected in the report)
            ("low/src/Types.cpp", '#include "low/Types.h"\n\n#include "mid/Api.h"\n',
             'low/src/Types.cpp:3: includes "mid/Api.h" (mid/include/mid/Api.h, folder mid), '
             "which comes after folder low"),
            ("mid/include/mid/Api.h", '#pragma once\n  #  include <high/High.h>\n',
             'mid/include/mid/Api.h:2: includes "high/High.h" (high/include/high/High.h, folder high), '
             "which comes after folder mid"),
            # The support of every layer's tests is a layer of its own, below them all.
            ("tests/support/include/testsupport/Wait.h", '#pragma once\n#include "low/Types.h"\n',
             'tests/support/include/testsupport/Wait.h:2: includes "low/Types.h" (low/include/low/Types.h, '
             "folder low), which comes after folder tests/support"),
            ("mid/tests/ApiTest.cpp", '#include "../../high/src/Common.h"\n',
             'mid/tests/ApiTest.cpp:1: includes "../../high/src/Common.h" (high/src/Common.h, folder high), '
             "which comes after folder mid"),
        ]
        for path, text, expected in planted:
            with self.subTest(path=path):
                files = dict(CLEAN)
                files[path] = text
                status, output = run_check(self.tree(files))
                self.assertEqual(1, status, output)
                self.assertIn(expected, output)
                self.assertIn("1 include(s) point up the layer order", output)

    def test_the_order_given_decides(self):
        root = self.tree(CLEAN)
        status, output = run_check(root, ["tests/support", "mid", "low", "high", "tests"])
        self.assertEqual(1, status, output)
        self.assertIn('mid/include/mid/Api.h:2: includes "low/Types.h" (low/include/low/Types.h, folder low), '
                      "which comes after folder mid", output)

    def test_includes_in_comments_and_other_files_are_not_read(self):
        files = dict(CLEAN)
        files["low/src/Types.cpp"] = '#include "low/Types.h"\n// #include "high/Common.h"\n'
        files["low/notes.txt"] = '#include "high/Common.h"\n'
        status, output = run_check(self.tree(files))
        self.assertEqual(0, status, output)


if __name__ == "__main__":
    unittest.main()
