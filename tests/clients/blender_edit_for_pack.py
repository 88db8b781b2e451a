# Imports a GLB that pakexport wrote, makes one edit as a user would in Blender, and exports the
# scene with Blender's glTF exporter at its default settings, for `pakexport pack`. Several edits
# run in one launch, each from an empty scene.
# Usage: blender -b --factory-startup --python blender_edit_for_pack.py -- IN.glb OUT.glb EDIT
#            [IN.glb OUT.glb EDIT]...
#   EDIT: none, move-vertex (one vertex of WING_L), move-object (WING_R in object mode),
#         scale-object (ENGINES twice as large), delete-object (WING_R), add-cube (a cube CUBE
#         with a new material PAINT.PCX and a new 8 x 8 image), paint-square (a 24 x 24 white square
#         into the top left of the image of HULL.PCX), plain-red (WING_L's first material
#         replaced by PLAINRED, a plain red base colour with no image), paint-quarter (the top
#         left quarter of HULL.PCX's image yellow), duplicate (a copy of WING_L, which Blender
#         names WING_L.001, beside it), rename-material (ENGINE.PCX renamed STRIPES),
#         rename-object (WING_R renamed FL\u00dcGEL_\u00c4), extras (an action moving WING_L,
#         vertex colours and a second UV map on it)

import sys

import numpy

# Debian 12's glTF importer still uses numpy.bool, which numpy 1.24 removed.
numpy.bool = bool

import bpy  # noqa: E402


def make_edit(edit):
    objects = bpy.data.objects
    if edit == "move-vertex":
        objects["WING_L"].data.vertices[0].co.z += 150.0
    elif edit == "move-object":
        objects["WING_R"].location.x += 300.0
    elif edit == "scale-object":
        objects["ENGINES"].scale = (2.0, 2.0, 2.0)
    elif edit == "delete-object":
        bpy.data.objects.remove(objects["WING_R"])
    elif edit == "add-cube":
        bpy.ops.mesh.primitive_cube_add(size=400.0, location=(0.0, 0.0, 500.0))
        cube = bpy.context.active_object
        cube.name = "CUBE"
        image = bpy.data.images.new("PAINT", width=8, height=8)
        pixels = []
        for y in range(8):
            for x in range(8):
                pixels += [1.0, 0.2, 0.1, 1.0] if (x + y) % 2 else [0.1, 0.3, 1.0, 1.0]
        image.pixels = pixels
        image.pack()
        material = bpy.data.materials.new("PAINT.PCX")
        material.use_nodes = True
        texture = material.node_tree.nodes.new("ShaderNodeTexImage")
        texture.image = image
        shader = material.node_tree.nodes["Principled BSDF"]
        material.node_tree.links.new(texture.outputs["Color"], shader.inputs["Base Color"])
        cube.data.materials.append(material)
    elif edit == "paint-square":
        image = next(i for i in bpy.data.images if i.name.startswith("HULL"))
        width, height = image.size
        pixels = list(image.pixels)
        # Blender's rows run from the bottom: the image's top rows are the last ones.
        for y in range(height - 24, height):
            for x in range(24):
                pixels[4 * (y * width + x):4 * (y * width + x) + 4] = [1.0, 1.0, 1.0, 1.0]
        image.pixels = pixels
        image.pack()
    elif edit == "plain-red":
        material = bpy.data.materials.new("PLAINRED")
        material.use_nodes = True
        material.node_tree.nodes["Principled BSDF"].inputs["Base Color"].default_value = (
            1.0, 0.0, 0.0, 1.0)
        objects["WING_L"].material_slots[0].material = material
    elif edit == "paint-quarter":
        image = next(i for i in bpy.data.images if i.name.startswith("HULL"))
        width, height = image.size
        pixels = list(image.pixels)
        for y in range(height - height // 2, height):
            for x in range(width // 2):
                pixels[4 * (y * width + x):4 * (y * width + x) + 4] = [1.0, 1.0, 0.0, 1.0]
        image.pixels = pixels
        image.pack()
    elif edit == "duplicate":
        copy = objects["WING_L"].copy()
        copy.data = copy.data.copy()
        copy.location.y += 200.0
        bpy.context.scene.collection.objects.link(copy)
    elif edit == "rename-material":
        bpy.data.materials["ENGINE.PCX"].name = "STRIPES"
    elif edit == "rename-object":
        objects["WING_R"].name = "FL\u00dcGEL_\u00c4"
    elif edit == "extras":
        wing = objects["WING_L"]
        wing.keyframe_insert("location", frame=1)
        wing.location.z += 100.0
        wing.keyframe_insert("location", frame=20)
        bpy.context.scene.frame_set(1)
        wing.data.vertex_colors.new(name="Col")
        wing.data.uv_layers.new(name="UVMap2")
    elif edit != "none":
        raise SystemExit("unknown edit " + edit)


words = sys.argv[sys.argv.index("--") + 1:]
for source, target, edit in zip(words[0::3], words[1::3], words[2::3]):
    bpy.ops.wm.read_factory_settings(use_empty=True)
    bpy.ops.import_scene.gltf(filepath=source)
    make_edit(edit)
    bpy.ops.export_scene.gltf(filepath=target)

