# Renders a GLB as Blender imports it: the model seen from its front left and a little above,
# in Cycles on the CPU without denoising, small and with few samples so it takes under a minute.
# Usage: blender -b --factory-startup --python blender_render_demo.py -- MODEL.glb PICTURE.png

import math
import sys

import numpy

# Debian 12's glTF importer still uses numpy.bool, which numpy 1.24 removed.
numpy.bool = bool

import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

model, picture = sys.argv[sys.argv.index("--") + 1:][:2]

bpy.ops.wm.read_factory_settings(use_empty=True)
bpy.ops.import_scene.gltf(filepath=model)
scene = bpy.context.scene

corners = [obj.matrix_world @ Vector(corner)
           for obj in scene.objects if obj.type == "MESH" for corner in obj.bound_box]
low = Vector(min(c[i] for c in corners) for i in range(3))
high = Vector(max(c[i] for c in corners) for i in range(3))
centre = (low + high) / 2
size = max((high - low).length, 1e-6)

# The glTF front (+Z) is Blender's -Y: look from there, from the left and from above.
camera_data = bpy.data.cameras.new("Camera")
camera_data.lens = 50
# Package units are large: the clipping range follows the model.
camera_data.clip_start = size / 1000
camera_data.clip_end = size * 10
camera = bpy.data.objects.new("Camera", camera_data)
scene.collection.objects.link(camera)
camera.location = centre + Vector((-0.9, -1.4, 0.8)) * size
camera.rotation_euler = (centre - camera.location).to_track_quat("-Z", "Y").to_euler()
scene.camera = camera
scene.render.resolution_x = 640
scene.render.resolution_y = 400
# Moved along its view until the model just fills the picture, then a wider lens leaves room:
# the model is centred, as the thumbnails of `pakexport render` have it.
depsgraph = bpy.context.evaluated_depsgraph_get()
points = [coordinate for obj in scene.objects if obj.type == "MESH"
          for vertex in obj.data.vertices for coordinate in obj.matrix_world @ vertex.co]
camera.location, _ = camera.camera_fit_coords(depsgraph, points)
camera_data.lens *= 0.8

sun_data = bpy.data.lights.new("Sun", type="SUN")
sun_data.energy = 4
sun = bpy.data.objects.new("Sun", sun_data)
sun.rotation_euler = (math.radians(40), math.radians(-30), math.radians(-20))
scene.collection.objects.link(sun)
world = bpy.data.worlds.new("World")
world.use_nodes = True
world.node_tree.nodes["Background"].inputs["Color"].default_value = (0.18, 0.2, 0.24, 1)
world.node_tree.nodes["Background"].inputs["Strength"].default_value = 0.8
scene.world = world

scene.render.engine = "CYCLES"
scene.cycles.device = "CPU"
scene.cycles.samples = 24
scene.cycles.use_denoising = False
scene.render.resolution_percentage = 100
scene.render.image_settings.file_format = "PNG"
scene.render.filepath = picture
bpy.ops.render.render(write_still=True)
