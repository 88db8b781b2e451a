# Running pakexport, and what the add-on records about a package: its SHA-256 and the scale that
# brings its model into Blender's default view.

import hashlib
import json
import math
import os
import shutil
import struct
import subprocess


class PakexportFailed(Exception):
    """pakexport is missing, or it refused or failed; the text is its message."""


def find_pakexport(setting):
    if setting:
        path = os.path.abspath(bpy_path(setting))
        if os.path.isfile(path) and os.access(path, os.X_OK):
            return path
        raise PakexportFailed("pakexport not found at " + path + " (the add-on's preferences)")
    found = shutil.which("pakexport")
    if not found:
        raise PakexportFailed("pakexport not found on PATH; install it or set its path in the "
                              "add-on's preferences")
    return found


def bpy_path(path):
    # Blender's "//" means the folder of the .blend file.
    try:
        import bpy
        return bpy.path.abspath(path)
    except ImportError:
        return path


def run(program, args):
    """Runs pakexport and returns (status, output, errors) as text."""
    done = subprocess.run([program] + args, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def message_of(status, errors):
    lines = [line for line in errors.splitlines() if line.strip()]
    if not lines:
        return "pakexport stopped with status %d" % status
    return " ".join(lines)


def run_or_fail(program, args):
    status, output, errors = run(program, args)
    if status != 0:
        raise PakexportFailed(message_of(status, errors))
    return output


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as file:
        for block in iter(lambda: file.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()


def glb_extent(path):
    """The largest side of the box around every position of a GLB (its meshes' POSITION
    bounds; pakexport places no node elsewhere than the origin)."""
    with open(path, "rb") as file:
        data = file.read()
    if len(data) < 20 or data[:4] != b"glTF":
        return 0.0
    length, kind = struct.unpack_from("<II", data, 12)
    if kind != 0x4E4F534A:  # "JSON"
        return 0.0
    document = json.loads(data[20:20 + length])
    low = [math.inf] * 3
    high = [-math.inf] * 3
    for mesh in document.get("meshes", []):
        for primitive in mesh.get("primitives", []):
            index = primitive.get("attributes", {}).get("POSITION")
            if index is None:
                continue
            accessor = document["accessors"][index]
            for axis in range(3):
                low[axis] = min(low[axis], accessor["min"][axis])
                high[axis] = max(high[axis], accessor["max"][axis])
    if low[0] == math.inf:
        return 0.0
    return max(high[axis] - low[axis] for axis in range(3))


def view_scale(extent):
    """The power of ten that makes a model of this size 10 to 100 units across, the size that
    fills Blender's default view."""
    if extent <= 0:
        return 1.0
    exponent = 1 - math.floor(math.log10(extent))
    exponent = max(-6, min(6, exponent))
    return float("1e%d" % exponent)
