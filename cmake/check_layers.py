#!/usr/bin/env python3
"""Checks that no folder includes a header of a folder above it in the layer order.

    check_layers.py --root DIR FOLDER...

The folders are given lowest first, as the top-level CMakeLists.txt lists them (hall_folders).
A folder owns the files under it, except those under another listed folder nested inside it
(tests owns tests/e2e, tests/support is a folder of its own). Every #include of every source,
header and resource script is resolved the way the compilers find it: a quoted name beside the
including file first, else the project's file whose path ends with the included name. An
include whose header belongs only to folders later in the order than the including file's is
an upward arrow: each is printed as "file:line: includes "name" (header, folder Y), which comes
after folder X", and the status is 1. Names that match no file of the project (system and
library headers) are not looked at.

--all prints every arrow between two folders (including the allowed ones) as a table instead.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx", ".rc", ".idl")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def owned_files(root, folders):
    """(path relative to root, index of its folder) for every source file of the folders."""
    listed = {os.path.normpath(folder) for folder in folders}
    for index, folder in enumerate(folders):
        top = os.path.join(root, folder)
        for directory, subdirectories, files in os.walk(top):
            relative = os.path.relpath(directory, root)
            # A nested listed folder is its own layer; hidden folders are not sources.
            subdirectories[:] = sorted(
                name for name in subdirectories
                if not name.startswith(".") and os.path.normpath(os.path.join(relative, name)) not in listed)
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    yield os.path.normpath(os.path.join(relative, name)), index


class Resolver:
    """Finds the project's files an include names."""

    def __init__(self, owners):
        self.owners = owners
        self.by_name = {}
        for path in owners:
            self.by_name.setdefault(os.path.basename(path), []).append(path)

    def candidates(self, including, quote, name):
        name = os.path.normpath(name.replace("\\", "/"))
        if quote:
            beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
            if beside in self.owners:
                return [beside]
        suffix = os.sep + name
        return [path for path in self.by_name.get(os.path.basename(name), [])
                if path == name or path.endswith(suffix)]


def arrows(root, folders):
    """(file, line, name, header, from index, to index) for every include of a project file."""
    owners = dict(owned_files(root, folders))
    resolver = Resolver(owners)
    for path, index in sorted(owners.items()):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, text in enumerate(source, 1):
                match = INCLUDE.match(text)
                if not match:
                    continue
                found = resolver.candidates(path, match.group(1) == '"', match.group(2))
                if not found:
                    continue
                # Of several files of that name, the folder's own comes first (its sources are on
                # its include path), else the lowest, the one it may mean.
                header = min(found, key=lambda candidate: (owners[candidate] != index, owners[candidate], candidate))
                yield path, number, match.group(2), header, index, owners[header]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, help="the source tree")
    parser.add_argument("--all", action="store_true", help="list every arrow between two folders")
    parser.add_argument("folders", nargs="+", help="the folders, lowest first")
    args = parser.parse_args(argv)
    folders = [os.path.normpath(folder) for folder in args.folders]
    missing = [folder for folder in folders if not os.path.isdir(os.path.join(args.root, folder))]
    folders = [folder for folder in folders if folder not in missing]

    if args.all:
        counts = {}
        for _, _, _, _, low, high in arrows(args.root, folders):
            if low != high:
                counts[(low, high)] = counts.get((low, high), 0) + 1
        for (low, high), count in sorted(counts.items()):
            print("%s -> %s: %d%s" % (folders[low], folders[high], count, "  (up)" if high > low else ""))
        return 0

    upward = [arrow for arrow in arrows(args.root, folders) if arrow[5] > arrow[4]]
    for path, number, name, header, low, high in upward:
        print('%s:%d: includes "%s" (%s, folder %s), which comes after folder %s in the layer order'
              % (path, number, name, header, folders[high], folders[low]))
    if upward:
        print("layer check: %d include(s) point up the layer order (hall_folders in CMakeLists.txt): a folder "
              "may include only headers of the folders before it" % len(upward))
        return 1
    print("layer check: no include points up the layer order (%d folders)" % len(folders))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
