# Imports each file given after "--" into an empty Blender scene and checks what Blender made of
# it: every face the file holds, a UV layer on every mesh, every image with pixel data, and each
# face's winding agreeing with its normals (the polygon normal Blender computes from the winding
# against the loop normals the file gives). Prints one line per file; exits 1 on any failure.
# Usage: blender -b --factory-startup --python blender_import_check.py -- FILE...

import json
import struct
import sys

import numpy

# Debian 12's glTF importer still uses numpy.bool, which numpy 1.24 removed.
numpy.bool = bool

import bpy  # noqa: E402


def faces_in_file(path):
    """The triangles the file declares: its "f" lines, or its glTF index counts / 3."""
    if path.endswith(".obj"):
        with open(path, "rb") as obj:
            return sum(1 for line in obj if line.startswith(b"f "))
    if path.endswith(".glb"):
        with open(path, "rb") as glb:
            data = glb.read()
        (json_length,) = struct.unpack_from("<I", data, 12)
        document = json.loads(data[20:20 + json_length])
    else:
        with open(path, encoding="utf-8") as gltf:
            document = json.load(gltf)
    return sum(document["accessors"][primitive["indices"]]["count"] // 3
               for mesh in document.get("meshes", [])
               for primitive in mesh["primitives"])


def import_file(path):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    if path.endswith(".obj"):
        bpy.ops.wm.obj_import(filepath=path)
    else:
        bpy.ops.import_scene.gltf(filepath=path)


def check(path):
    problems = []
    import_file(path)
    meshes = [obj.data for obj in bpy.context.scene.objects if obj.type == "MESH"]
    faces = 0
    against = 0
    for mesh in meshes:
        faces += len(mesh.polygons)
        if len(mesh.polygons) > 0 and len(mesh.uv_layers) == 0:
            problems.append(f"mesh {mesh.name} has no UV layer")
        mesh.calc_normals_split()
        for polygon in mesh.polygons:
            loop_sum = [0.0, 0.0, 0.0]
            for loop_index in polygon.loop_indices:
                normal = mesh.loops[loop_index].normal
                loop_sum = [loop_sum[i] + normal[i] for i in range(3)]
            if sum(polygon.normal[i] * loop_sum[i] for i in range(3)) < 0:
                against += 1
    expected = faces_in_file(path)
    if faces != expected:
        problems.append(f"{faces} faces imported, the file holds {expected}")
    if against:
        problems.append(f"{against} faces wound against their normals")
    images = [image for image in bpy.data.images if image.source == "FILE"]
    textured = any(node.type == "TEX_IMAGE"
                   for material in bpy.data.materials if material.use_nodes
                   for node in material.node_tree.nodes)
    if textured and not images:
        problems.append("no image imported")
    for image in images:
        if not image.has_data and image.size[0] == 0:
            image.reload()
        if image.size[0] == 0 or image.size[1] == 0 or len(image.pixels) == 0:
            problems.append(f"image {image.name} has no pixel data")
    print(f"{path}: {len(meshes)} meshes, {faces} faces, {len(images)} images"
          + ("" if not problems else ": " + "; ".join(problems)))
    return not problems


files = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
results = [check(path) for path in files]
sys.exit(0 if files and all(results) else 1)
