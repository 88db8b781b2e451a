# File > Export > PAK package (.pak): the active collection through Blender's glTF exporter into
# a temporary GLB, `pakexport pack --dry-run` for the plan, shown with OK and Cancel, and on OK
# `pakexport pack` into a new package beside the original (never over it).

import os
import shutil
import tempfile

import bpy
from bpy_extras.io_utils import ExportHelper

from . import gltf_shim, pakexport_run, preferences
from .import_package import GROUP_KEY, PACKAGE_KEY, SCALE_KEY, SHA256_KEY, layer_collection_of

# The plan waiting for OK in the dialog: the pack's arguments, the lines shown and the temporary
# folder of the GLB.
pending = {}


def packed_name(original):
    stem, _ = os.path.splitext(os.path.basename(original))
    return os.path.join(os.path.dirname(original), stem + "-packed.pak")


def same_file(a, b):
    if os.path.exists(a) and os.path.exists(b):
        return os.path.samefile(a, b)
    return os.path.realpath(a) == os.path.realpath(b)


def write_glb(context, collection, folder):
    path = os.path.join(folder, "model.glb")
    previous = context.view_layer.active_layer_collection
    context.view_layer.active_layer_collection = layer_collection_of(
        context.view_layer.layer_collection, collection)
    try:
        gltf_shim.allow_numpy_bool()
        bpy.ops.export_scene.gltf(filepath=path, export_format="GLB", use_active_collection=True)
    finally:
        context.view_layer.active_layer_collection = previous
    return path


def plan_lines(output, glb, name):
    """The dry run's lines as the dialog shows them: the summary names the collection rather
    than the temporary GLB, with the new package on a line of its own."""
    lines = []
    for line in output.splitlines():
        if line == "nothing written (--dry-run)":
            continue
        if line.startswith(glb + ": "):
            summary, _, out = line[len(glb) + 2:].partition(" -> ")
            lines.append(name + ": " + summary)
            if out:
                lines.append("into " + out)
            continue
        lines.append(line)
    return lines


def plan(context, collection, original, group, scale, out):
    """Writes the collection's GLB and runs the dry run. Returns the pending pack: its
    arguments, the lines to show, whether pakexport accepted it, and the temporary folder."""
    program = pakexport_run.find_pakexport(preferences.pakexport_setting(context))
    original = os.path.abspath(original)
    out = os.path.abspath(out)
    if not os.path.isfile(original):
        raise pakexport_run.PakexportFailed(original + ": no such package")
    if same_file(out, original):
        raise pakexport_run.PakexportFailed(out + ": the new package cannot replace the original")
    lines = []
    recorded = collection.get(SHA256_KEY)
    if recorded and recorded != pakexport_run.sha256_of(original):
        lines.append("Warning: " + original + " changed since it was imported")
    if os.path.exists(out):
        lines.append("Warning: " + out + " exists and will be replaced")
    folder = tempfile.mkdtemp(prefix="pak-export-")
    try:
        glb = write_glb(context, collection, folder)
        args = ["pack", glb, "--into", original, "--group", str(group), "--scale", repr(scale),
                "--out", out]
        status, output, errors = pakexport_run.run(program, args + ["--dry-run"])
    except BaseException:
        shutil.rmtree(folder, ignore_errors=True)
        raise
    lines += plan_lines(output, glb, collection.name)
    if status != 0:
        lines.append("Refused: " + pakexport_run.message_of(status, errors))
    return {"program": program, "args": args, "lines": lines, "accepted": status == 0,
            "folder": folder, "out": out}


def pack(job):
    try:
        pakexport_run.run_or_fail(job["program"], job["args"])
    finally:
        shutil.rmtree(job["folder"], ignore_errors=True)


def drop(job):
    if job:
        shutil.rmtree(job["folder"], ignore_errors=True)


class ExportPackage(bpy.types.Operator, ExportHelper):
    """Pack the active collection into a copy of the package it came from"""

    bl_idname = "export_scene.pak_package"
    bl_label = "Export PAK package"

    filename_ext = ".pak"
    filter_glob: bpy.props.StringProperty(default="*.pak", options={"HIDDEN"})

    original: bpy.props.StringProperty(
        name="Original",
        description="The package the collection was imported from; it is never changed",
        subtype="FILE_PATH",
    )
    group: bpy.props.IntProperty(
        name="Group", description="The group the collection replaces", default=0, min=0)
    scale: bpy.props.FloatProperty(
        name="Scale", description="The scale the collection was imported with", default=1.0,
        min=1e-6, max=1e6)
    confirmed: bpy.props.BoolProperty(
        name="Without asking",
        description="Pack without showing the plan (for scripts)",
        default=False,
        options={"HIDDEN", "SKIP_SAVE"},
    )

    def invoke(self, context, event):
        collection = context.view_layer.active_layer_collection.collection
        if PACKAGE_KEY in collection:
            self.original = collection[PACKAGE_KEY]
            self.group = int(collection.get(GROUP_KEY, 0))
            self.scale = float(collection.get(SCALE_KEY, 1.0))
            self.filepath = packed_name(self.original)
        else:
            # A folder without a file name: the new package goes beside the original given in
            # the side panel, unless a name is chosen.
            folder = os.path.dirname(bpy.data.filepath) or os.getcwd()
            self.filepath = os.path.join(folder, "")
        context.window_manager.fileselect_add(self)
        return {"RUNNING_MODAL"}

    def draw(self, context):
        collection = context.view_layer.active_layer_collection.collection
        if PACKAGE_KEY not in collection:
            column = self.layout.column(align=True)
            column.label(text="Not imported from a package:", icon="INFO")
            column.label(text="give the original and the group")
        self.layout.prop(self, "original")
        self.layout.prop(self, "group")
        self.layout.prop(self, "scale")

    def execute(self, context):
        collection = context.view_layer.active_layer_collection.collection
        if collection == context.scene.collection:
            self.report({"ERROR"}, "Choose the collection to pack in the outliner")
            return {"CANCELLED"}
        if not self.original:
            self.report({"ERROR"}, "Choose the original package and the group it replaces")
            return {"CANCELLED"}
        original = bpy.path.abspath(self.original)
        out = bpy.path.abspath(self.filepath)
        if not os.path.basename(out):
            # No file name given: the default beside the original.
            out = packed_name(original)
        drop(pending.pop("job", None))
        try:
            job = plan(context, collection, original, self.group, self.scale, out)
        except pakexport_run.PakexportFailed as failure:
            self.report({"ERROR"}, str(failure))
            return {"CANCELLED"}
        for line in job["lines"]:
            if line.startswith("Warning: "):
                self.report({"WARNING"}, line[len("Warning: "):])
        if not job["accepted"]:
            drop(job)
            self.report({"ERROR"}, job["lines"][-1])
            return {"CANCELLED"}
        job["collection"] = collection.name
        job["recorded"] = {PACKAGE_KEY: os.path.abspath(original), GROUP_KEY: self.group,
                           SCALE_KEY: self.scale}
        pending["job"] = job
        if self.confirmed:
            return run_pending(self)
        bpy.ops.export_scene.pak_package_confirm("INVOKE_DEFAULT")
        return {"FINISHED"}


def run_pending(operator):
    job = pending.pop("job", None)
    if not job:
        operator.report({"ERROR"}, "No plan to pack")
        return {"CANCELLED"}
    try:
        pack(job)
    except pakexport_run.PakexportFailed as failure:
        operator.report({"ERROR"}, str(failure))
        return {"CANCELLED"}
    remember_original(job)
    operator.report({"INFO"}, "Packed " + job["out"])
    return {"FINISHED"}


def remember_original(job):
    """A collection that was not imported records the original, group and scale it was packed
    with, as an import would have, so that its next export asks for nothing."""
    collection = bpy.data.collections.get(job.get("collection", ""))
    if collection is None or PACKAGE_KEY in collection:
        return
    for key, value in job["recorded"].items():
        collection[key] = value
    collection[SHA256_KEY] = pakexport_run.sha256_of(job["recorded"][PACKAGE_KEY])


class ConfirmPack(bpy.types.Operator):
    """Pack as the plan says"""

    bl_idname = "export_scene.pak_package_confirm"
    bl_label = "Pack this plan?"
    bl_options = {"INTERNAL"}

    def invoke(self, context, event):
        return context.window_manager.invoke_props_dialog(self, width=720)

    def draw(self, context):
        job = pending.get("job")
        column = self.layout.column(align=True)
        for line in job["lines"] if job else ["No plan"]:
            column.label(text=line, icon="ERROR" if line.startswith("Warning") else "NONE")
        column.separator()
        column.label(text="OK writes the new package; Esc or moving away cancels.")

    def execute(self, context):
        return run_pending(self)

    def cancel(self, context):
        drop(pending.pop("job", None))
