#!/usr/bin/env python3
"""Writes a .gltf with every file it names (its .bin and images) inside it as a data: address.

The pack fuzzer reads one input, so a .gltf that names files beside it would stop at the first
one; embedded, the same model reaches the geometry and the images.

Usage: embed_gltf.py IN.gltf OUT.gltf
"""

import base64
import json
import pathlib
import sys


def main():
    source, target = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    document = json.loads(source.read_text(encoding="utf-8"))
    for kind, mime in (("buffers", "application/octet-stream"), ("images", "image/png")):
        for entry in document.get(kind, []):
            uri = entry.get("uri")
            if uri is None or uri.startswith("data:"):
                continue
            data = (source.parent / uri).read_bytes()
            entry["uri"] = f"data:{entry.get('mimeType', mime)};base64," + \
                base64.b64encode(data).decode("ascii")
    target.write_text(json.dumps(document), encoding="utf-8")


if __name__ == "__main__":
    main()
