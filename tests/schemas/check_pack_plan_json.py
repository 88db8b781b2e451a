#!/usr/bin/env python3
"""Checks the JSON of `pakexport pack --dry-run --json` against pack-plan.schema.json.

The demo package's group 0 is exported as GLB and packed back as it is and with edits (a node
renamed as Blender renames a copy, a node moved, a node no object has, an object deleted); each
plan must validate, and the invalid sample beside the schema must not.

Usage: check_pack_plan_json.py PAKEXPORT DEMO.pak WORK_FOLDER
"""

import json
import pathlib
import shutil
import struct
import subprocess
import sys

from schema_check import SchemaCheck


def read_glb(path):
    data = path.read_bytes()
    json_length = struct.unpack_from("<I", data, 12)[0]
    document = json.loads(data[20:20 + json_length])
    return document, data[20 + json_length:]


def write_glb(path, document, rest):
    text = json.dumps(document).encode()
    text += b" " * (-len(text) % 4)
    body = struct.pack("<I", len(text)) + b"JSON" + text + rest
    path.write_bytes(b"glTF" + struct.pack("<II", 2, 12 + len(body)) + body)


def node(document, name):
    return next(n for n in document["nodes"] if n.get("name") == name)


def edited(document):
    document = json.loads(json.dumps(document))
    node(document, "HULL")["name"] = "HULL.001"
    node(document, "WING_L")["translation"] = [2, 0, 0]
    node(document, "ENGINES")["name"] = "ENGINE"
    roots = document["scenes"][0]["nodes"]
    roots.remove(document["nodes"].index(node(document, "WING_R")))
    return document


def main():
    pakexport, demo, work = sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    subprocess.run([pakexport, "export", str(demo), "--format", "glb", "--out", str(work)],
                   check=True, stdout=subprocess.DEVNULL)
    glb = next(work.rglob("*_lod0.glb"))
    document, rest = read_glb(glb)
    edited_glb = glb.with_name("edited_lod0.glb")
    write_glb(edited_glb, edited(document), rest)

    check = SchemaCheck("pack-plan")
    failures = 0
    for model, actions in ((glb, {"kept"}), (edited_glb, {"kept", "replaced", "added", "removed"})):
        run = subprocess.run([pakexport, "pack", str(model), "--into", str(demo), "--group", "0",
                              "--dry-run", "--json"], capture_output=True, text=True)
        if run.returncode != 0:
            print(f"{model.name}: exit {run.returncode}: {run.stderr}")
            failures += 1
            continue
        plan = json.loads(run.stdout)
        failures += check.faults(model.name, plan)
        seen = {o["action"] for o in plan["objects"]}
        if seen != actions:
            print(f"{model.name}: actions {sorted(seen)}, expected {sorted(actions)}")
            failures += 1

    failures += check.invalid_sample_passes()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
