# File > Import > PAK package (.pak): `pakexport export --format glb` into a temporary folder,
# Blender's glTF importer on each group it wrote, one collection per group that records where it
# came from.

import glob
import os
import re
import shutil
import tempfile

import bpy
from bpy_extras.io_utils import ImportHelper

from . import gltf_shim, pakexport_run, preferences

# The custom properties on an imported collection, read back by the export.
PACKAGE_KEY = "pak_package"
SHA256_KEY = "pak_sha256"
GROUP_KEY = "pak_group"
SCALE_KEY = "pak_scale"


def export_glbs(program, package, group, scale, folder):
    args = ["export", "--format", "glb", "--group", group, "--out", folder]
    if scale != 1.0:
        args += ["--scale", repr(scale)]
    pakexport_run.run_or_fail(program, args + ["--", package])
    found = []
    for path in glob.glob(os.path.join(glob.escape(folder), "*", "*.glb")):
        match = re.search(r"_lod(\d+)\.glb$", path)
        if match:
            found.append((int(match.group(1)), path))
    if not found:
        raise pakexport_run.PakexportFailed("pakexport wrote no model for " + package)
    return sorted(found)


def layer_collection_of(layer, collection):
    if layer.collection == collection:
        return layer
    for child in layer.children:
        found = layer_collection_of(child, collection)
        if found:
            return found
    return None


def remove_collection(collection):
    for thing in list(collection.all_objects):
        bpy.data.objects.remove(thing)
    bpy.data.collections.remove(collection)


def import_package(context, package, group, scale):
    """Imports the group ("all" or a number as text) of the package; scale 0 picks the power of
    ten for the default view. Returns the new collections; raises PakexportFailed."""
    program = pakexport_run.find_pakexport(preferences.pakexport_setting(context))
    package = os.path.abspath(package)
    if not os.path.isfile(package):
        raise pakexport_run.PakexportFailed(package + ": no such file")
    sha256 = pakexport_run.sha256_of(package)
    folder = tempfile.mkdtemp(prefix="pak-import-")
    made = []
    try:
        glbs = export_glbs(program, package, group, 1.0, folder)
        if scale <= 0:
            extent = max(pakexport_run.glb_extent(path) for _, path in glbs)
            scale = pakexport_run.view_scale(extent)
        if scale != 1.0:
            shutil.rmtree(folder)
            folder = tempfile.mkdtemp(prefix="pak-import-")
            glbs = export_glbs(program, package, group, scale, folder)
        gltf_shim.allow_numpy_bool()
        previous = context.view_layer.active_layer_collection
        try:
            for number, path in glbs:
                model = os.path.basename(os.path.dirname(path))
                name = model if len(glbs) == 1 else "%s lod%d" % (model, number)
                collection = bpy.data.collections.new(name)
                context.scene.collection.children.link(collection)
                made.append(collection)
                collection[PACKAGE_KEY] = package
                collection[SHA256_KEY] = sha256
                collection[GROUP_KEY] = number
                collection[SCALE_KEY] = scale
                context.view_layer.active_layer_collection = layer_collection_of(
                    context.view_layer.layer_collection, collection)
                before = set(bpy.data.objects)
                bpy.ops.import_scene.gltf(filepath=path)
                # Blender 3.4's importer links every object into the scene's own collection.
                for thing in set(bpy.data.objects) - before:
                    for owner in list(thing.users_collection):
                        owner.objects.unlink(thing)
                    collection.objects.link(thing)
        finally:
            context.view_layer.active_layer_collection = previous
    except BaseException:
        for collection in made:
            remove_collection(collection)
        raise
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    if made:
        context.view_layer.active_layer_collection = layer_collection_of(
            context.view_layer.layer_collection, made[0])
    return made


class ImportPackage(bpy.types.Operator, ImportHelper):
    """Import a .pak model package through pakexport"""

    bl_idname = "import_scene.pak_package"
    bl_label = "Import PAK package"
    bl_options = {"REGISTER", "UNDO"}

    filename_ext = ".pak"
    filter_glob: bpy.props.StringProperty(default="*.pak", options={"HIDDEN"})

    all_groups: bpy.props.BoolProperty(
        name="All groups",
        description="Import every level-of-detail group, each into a collection of its own",
        default=False,
    )
    group: bpy.props.IntProperty(
        name="Group",
        description="The level-of-detail group to import (0: the most detailed)",
        default=0,
        min=0,
    )
    automatic_scale: bpy.props.BoolProperty(
        name="Automatic scale",
        description="A power of ten that brings the model into the default view",
        default=True,
    )
    scale: bpy.props.FloatProperty(
        name="Scale",
        description="Multiply the package's units by this factor",
        default=1.0,
        min=1e-6,
        max=1e6,
    )

    def draw(self, context):
        layout = self.layout
        layout.prop(self, "all_groups")
        row = layout.row()
        row.enabled = not self.all_groups
        row.prop(self, "group")
        layout.prop(self, "automatic_scale")
        row = layout.row()
        row.enabled = not self.automatic_scale
        row.prop(self, "scale")

    def execute(self, context):
        group = "all" if self.all_groups else str(self.group)
        scale = 0.0 if self.automatic_scale else self.scale
        try:
            made = import_package(context, self.filepath, group, scale)
        except pakexport_run.PakexportFailed as failure:
            self.report({"ERROR"}, str(failure))
            return {"CANCELLED"}
        self.report({"INFO"}, "Imported %s into %s" % (
            self.filepath, ", ".join(collection.name for collection in made)))
        return {"FINISHED"}
