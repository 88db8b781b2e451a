# The PAK package add-on in Blender's background mode.
# Usage: blender -b --factory-startup --python-exit-code 1 --python blender_pak_addon.py --
#          ADDON_DIR PAKEXPORT DEMO.pak WORK_DIR CASE
#   CASE: import     the demo: 4 objects, 132 faces, 3 images, the recorded properties, scale 0.01
#         damaged    a cut package and a missing pakexport: pakexport's message, nothing imported
#         round-trip the unedited import packed again: all kept, byte-identical to the demo
#         not-imported a collection from Blender's own glTF import, packed with the original and
#                    the group given to the operator: byte-identical, and they are recorded
# Exits 77 (skipped) for round-trip when this pakexport has no pack --dry-run.

import hashlib
import os
import shutil
import subprocess
import sys

import addon_utils
import bpy

addon_dir, pakexport, demo, work, case = sys.argv[sys.argv.index("--") + 1:]
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def clear_scene():
    for thing in list(bpy.data.objects):
        bpy.data.objects.remove(thing)
    for collection in list(bpy.data.collections):
        bpy.data.collections.remove(collection)
    for things in (bpy.data.meshes, bpy.data.materials, bpy.data.images):
        for thing in list(things):
            things.remove(thing)


def error_of(call):
    """Runs an operator that should fail; returns the message it reported."""
    try:
        call()
    except RuntimeError as error:
        return str(error)
    return None


OPERATORS = ["IMPORT_SCENE_OT_pak_package", "EXPORT_SCENE_OT_pak_package"]
check(not any(hasattr(bpy.types, name) for name in OPERATORS), "no operator before enabling")
sys.path.insert(0, addon_dir)
addon_utils.enable("pak_package", default_set=True)
for name in OPERATORS:
    check(hasattr(bpy.types, name), name + " registered by enabling the add-on")
settings = bpy.context.preferences.addons["pak_package"].preferences
settings.pakexport = pakexport
shutil.rmtree(work, ignore_errors=True)
os.makedirs(work)
clear_scene()

if case == "import":
    bpy.ops.import_scene.pak_package(filepath=demo)
    collections = list(bpy.data.collections)
    check([c.name for c in collections] == ["Demo Skiff"], "one collection Demo Skiff")
    collection = collections[0]
    objects = sorted(o.name for o in collection.all_objects)
    check(objects == ["ENGINES", "HULL", "WING_L", "WING_R"], "the four objects: %s" % objects)
    faces = sum(len(o.data.polygons) for o in collection.all_objects)
    check(faces == 132, "132 faces, not %d" % faces)
    check(len(bpy.data.images) == 3, "3 images, not %d" % len(bpy.data.images))
    with open(demo, "rb") as file:
        sha256 = hashlib.sha256(file.read()).hexdigest()
    check(collection.get("pak_package") == os.path.abspath(demo), "the package's path recorded")
    check(collection.get("pak_sha256") == sha256, "the package's SHA-256 recorded")
    check(collection.get("pak_group") == 0, "group 0 recorded")
    scale = collection.get("pak_scale")
    check(scale == 0.01, "scale 0.01 recorded: %s" % scale)
    # The demo's wings reach 1150 units out: 11.5 at the scale 0.01.
    reach = max(abs(v.co.x) for v in collection.all_objects["WING_L"].data.vertices)
    check(abs(reach - 11.5) < 1e-4, "WING_L scaled to 11.5 units, not %g" % reach)

    clear_scene()
    bpy.ops.import_scene.pak_package(filepath=demo, all_groups=True, automatic_scale=False,
                                     scale=1.0)
    names = sorted(c.name for c in bpy.data.collections)
    check(names == ["Demo Skiff lod0", "Demo Skiff lod1", "Demo Skiff lod2"],
          "a collection per group: %s" % names)
    for collection in bpy.data.collections:
        check(collection["pak_group"] == int(collection.name[-1]), collection.name + "'s group")
        check(collection["pak_scale"] == 1.0, collection.name + "'s scale 1")

elif case == "damaged":
    cut = os.path.join(work, "cut.pak")
    with open(demo, "rb") as source, open(cut, "wb") as target:
        target.write(source.read(100))
    message = error_of(lambda: bpy.ops.import_scene.pak_package(filepath=cut))
    check(message is not None and "fewer than the 128 bytes of its header" in message,
          "pakexport's message for the cut package: %s" % message)
    message = error_of(lambda: bpy.ops.import_scene.pak_package(filepath=demo, group=7))
    check(message is not None and "there is no group 7" in message,
          "pakexport's message for a missing group: %s" % message)
    settings.pakexport = ""
    os.environ["PATH"] = work
    message = error_of(lambda: bpy.ops.import_scene.pak_package(filepath=demo))
    check(message is not None and "pakexport not found on PATH" in message,
          "a missing pakexport reported: %s" % message)
    settings.pakexport = os.path.join(work, "no-such-pakexport")
    message = error_of(lambda: bpy.ops.import_scene.pak_package(filepath=demo))
    check(message is not None and "no-such-pakexport" in message,
          "a wrong pakexport setting reported: %s" % message)
    check(len(bpy.data.objects) == 0, "nothing imported")
    check(len(bpy.data.collections) == 0, "no collection left")
    check(os.listdir(work) == ["cut.pak"], "nothing written: %s" % os.listdir(work))

elif case == "round-trip":
    original = os.path.join(work, "demo.pak")
    shutil.copyfile(demo, original)
    bpy.ops.import_scene.pak_package(filepath=original)
    collection = bpy.data.collections["Demo Skiff"]

    from pak_package import export_package

    out = export_package.packed_name(original)
    job = export_package.plan(bpy.context, collection, original, 0, 0.01, out)
    plan = "\n".join(job["lines"])
    print(plan)
    check(job["accepted"], "the plan is accepted")
    for name in ["HULL", "WING_L", "WING_R", "ENGINES"]:
        check("kept " + name in job["lines"], name + " kept")
    for texture in ["HULL.PCX", "CANOPY.PCX", "ENGINE.PCX"]:
        check("texture %s kept" % texture in job["lines"], texture + " kept")
    check("\nDemo Skiff: objects 4 kept, 0 replaced" in plan,
          "the summary names the collection and says all kept")
    check(job["lines"][-1] == "into " + out, "the new package on the last line")
    check(not os.path.exists(out), "the plan wrote nothing")
    export_package.drop(job)

    # The operator as a script calls it: the recorded original, group and scale.
    message = error_of(lambda: bpy.ops.export_scene.pak_package(
        filepath=original, original=original, group=0, scale=0.01, confirmed=True))
    check(message is not None and "cannot replace the original" in message,
          "the original is refused as the output: %s" % message)
    bpy.ops.export_scene.pak_package(filepath=out, original=original, group=0, scale=0.01,
                                     confirmed=True)
    with open(demo, "rb") as a, open(out, "rb") as b:
        check(a.read() == b.read(), "the packed package is byte-identical to the demo")

    # A changed original is named before anything is packed.
    with open(original, "ab") as file:
        file.write(b"\0")
    job = export_package.plan(bpy.context, collection, original, 0, 0.01, out)
    check(job["lines"][0] == "Warning: " + original + " changed since it was imported",
          "the changed original is named: %s" % job["lines"][:2])
    check(job["lines"][1] == "Warning: " + out + " exists and will be replaced",
          "the existing output is named: %s" % job["lines"][:2])
    export_package.drop(job)

    # Group 1 at the scale 1, unedited, packs byte for byte too: the group and scale recorded at
    # the import come back.
    clear_scene()
    bpy.ops.import_scene.pak_package(filepath=demo, group=1, automatic_scale=False, scale=1.0)
    collection = bpy.data.collections["Demo Skiff"]
    check((collection["pak_group"], collection["pak_scale"]) == (1, 1.0), "group 1, scale 1")
    again = os.path.join(work, "group1.pak")
    bpy.ops.export_scene.pak_package(filepath=again, original=collection["pak_package"],
                                     group=collection["pak_group"],
                                     scale=collection["pak_scale"], confirmed=True)
    with open(demo, "rb") as a, open(again, "rb") as b:
        check(a.read() == b.read(), "group 1 packed byte-identical to the demo")

    # One vertex moved: the plan replaces that object and keeps the others.
    collection.all_objects["WING_L"].data.vertices[0].co.z += 150.0
    job = export_package.plan(bpy.context, collection, demo, 1, 1.0,
                              os.path.join(work, "moved.pak"))
    moved = [line for line in job["lines"] if line.startswith("replaced ")]
    check(len(moved) == 1 and moved[0].startswith("replaced WING_L: 1 of "),
          "WING_L replaced with one position moved: %s" % moved)
    check("kept HULL" in job["lines"] and "kept WING_R" in job["lines"], "the others kept")
    export_package.drop(job)
elif case == "not-imported":
    from pak_package import gltf_shim

    original = os.path.join(work, "demo.pak")
    shutil.copyfile(demo, original)
    subprocess.run([pakexport, "export", "--format", "glb", "--group", "2", "--out", work,
                    original], check=True, capture_output=True)
    collection = bpy.data.collections.new("Skiff")
    bpy.context.scene.collection.children.link(collection)
    layers = bpy.context.view_layer.layer_collection
    bpy.context.view_layer.active_layer_collection = layers.children["Skiff"]
    gltf_shim.allow_numpy_bool()
    bpy.ops.import_scene.gltf(filepath=os.path.join(work, "Demo Skiff", "Demo Skiff_lod2.glb"))
    for thing in list(bpy.context.scene.collection.objects):
        bpy.context.scene.collection.objects.unlink(thing)
        collection.objects.link(thing)
    check(len(collection.all_objects) > 0 and "pak_package" not in collection,
          "a collection of objects that records nothing")

    message = error_of(lambda: bpy.ops.export_scene.pak_package(confirmed=True))
    check(message is not None and "Choose the original package and the group" in message,
          "the original asked for: %s" % message)
    # No file name: the new package goes beside the original.
    bpy.ops.export_scene.pak_package(filepath="", original=original, group=2, scale=1.0,
                                     confirmed=True)
    out = os.path.join(work, "demo-packed.pak")
    with open(demo, "rb") as a, open(out, "rb") as b:
        check(a.read() == b.read(), "group 2 packed byte-identical to the demo")
    with open(demo, "rb") as file:
        sha256 = hashlib.sha256(file.read()).hexdigest()
    recorded = [collection.get(key) for key in ("pak_package", "pak_group", "pak_scale",
                                                "pak_sha256")]
    check(recorded == [original, 2, 1.0, sha256], "the pack recorded: %s" % recorded)
else:
    raise SystemExit("unknown case " + case)

for failure in failures:
    print("FAILED:", failure)
sys.exit(1 if failures else 0)
