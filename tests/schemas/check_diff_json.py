#!/usr/bin/env python3
"""Checks the JSON of `pakexport diff --json` against diff.schema.json.

The demo package is compared with a copy of itself and with an edited copy: the model name, a
vertex of group 0's first object, the name of its second object (which is then removed and
another added), a palette colour of the first texture and the name of the last. Each result
must validate and name those changes, and the invalid sample beside the schema must not.

Usage: check_diff_json.py PAKEXPORT DEMO.pak WORK_FOLDER
"""

import json
import pathlib
import shutil
import struct
import subprocess
import sys

from schema_check import SchemaCheck


def int32(data, at):
    return struct.unpack_from("<i", data, at)[0]


def edited(data):
    data = bytearray(data)
    data[8:12] = b"Edit"
    lists = int32(data, 100)
    first, second = int32(data, lists + 12), int32(data, lists + 12 + 44)
    vertices = first + int32(data, first + 16 + 4 * 14)
    struct.pack_into("<i", data, vertices, int32(data, vertices) + 5)
    data[second + 8:second + 16] = b"RENAMED\0"
    textures = int32(data, 60)
    at = textures + 4
    entries = []
    for _ in range(int32(data, textures)):
        entries.append(at)
        at += 28 + int32(data, at + 24) + 768
    first_palette = entries[0] + 28 + int32(data, entries[0] + 24)
    data[first_palette + 3] ^= 0xFF
    data[entries[-1]:entries[-1] + 12] = b"OTHER.PCX\0\0\0"
    return bytes(data)


def diff(pakexport, before, after, *options):
    run = subprocess.run([pakexport, "diff", str(before), str(after), "--json", *options],
                         capture_output=True, text=True)
    return run.returncode, run.stdout, run.stderr


def main():
    pakexport, demo, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    same = work / "same.pak"
    shutil.copyfile(demo, same)
    changed = work / "edited.pak"
    changed.write_bytes(edited(demo.read_bytes()))

    check = SchemaCheck("diff")
    failures = 0
    cases = (
        ("copy", (demo, same), 0, set(), set()),
        ("edited", (demo, changed), 1, {"changed", "added", "removed"},
         {"changed", "added", "removed"}),
        ("edited group 1", (changed, demo, "--group", "1"), 1, set(),
         {"changed", "added", "removed"}),
    )
    for name, call, status, objects, textures in cases:
        code, out, err = diff(pakexport, *call)
        if code != status:
            print(f"{name}: exit {code}, expected {status}: {err}")
            failures += 1
            continue
        result = json.loads(out)
        failures += check.faults(name, result)
        seen = {o["change"] for g in result["groups"] for o in g["objects"]}
        if seen != objects:
            print(f"{name}: object changes {sorted(seen)}, expected {sorted(objects)}")
            failures += 1
        seen = {t["change"] for t in result["textures"]}
        if seen != textures:
            print(f"{name}: texture changes {sorted(seen)}, expected {sorted(textures)}")
            failures += 1
        if result["sameModel"] != (status == 0):
            print(f"{name}: sameModel is {result['sameModel']}")
            failures += 1

    failures += check.invalid_sample_passes()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
