# Screenshots of the PAK package add-on in Blender's own window (run under Xvfb): the
# File > Import menu with "PAK package (.pak)", the file browser of File > Import > PAK package
# with its options, or the plan dialog of File > Export > PAK package for the demo imported with
# one vertex moved.
# Usage: blender --factory-startup START.blend --python blender_addon_screenshots.py --
#          ADDON_DIR PAKEXPORT DEMO.pak PICTURE.png menu|import|plan
# (A .blend given to Blender keeps its splash screen away.)

import os
import shutil
import subprocess
import sys
import tempfile

import addon_utils
import bpy

addon_dir, pakexport, demo, picture, shot = sys.argv[sys.argv.index("--") + 1:]
sys.path.insert(0, addon_dir)
addon_utils.enable("pak_package", default_set=True)
bpy.context.preferences.addons["pak_package"].preferences.pakexport = pakexport
work = tempfile.mkdtemp(prefix="pak-shots-")


def window_context():
    window = bpy.context.window_manager.windows[0]
    area = next(area for area in window.screen.areas if area.type == "VIEW_3D")
    region = next(region for region in area.regions if region.type == "WINDOW")
    return {"window": window, "screen": window.screen, "area": area, "region": region}


def import_demo():
    """The demo imported as a user would, framed in the 3D view; returns the original's copy."""
    original = os.path.join(work, "demo.pak")
    shutil.copyfile(demo, original)
    for thing in list(bpy.data.objects):
        bpy.data.objects.remove(thing)
    with bpy.context.temp_override(**window_context()):
        bpy.ops.import_scene.pak_package(filepath=original)
        bpy.ops.view3d.view_all()
    return original


def open_menu():
    with bpy.context.temp_override(**window_context()):
        bpy.ops.wm.call_menu(name="TOPBAR_MT_file_import")


def open_import_browser():
    """File > Import > PAK package: Blender's file browser, in a window of its own, at the demo."""
    original = os.path.join(work, "demo.pak")
    shutil.copyfile(demo, original)
    with bpy.context.temp_override(**window_context()):
        bpy.ops.import_scene.pak_package("INVOKE_DEFAULT", filepath=original)


def take_screen_picture():
    """The whole X screen (the file browser is a window of its own), by ImageMagick."""
    subprocess.run(["import", "-window", "root", picture], check=True)
    shutil.rmtree(work, ignore_errors=True)
    bpy.ops.wm.quit_blender()


def open_plan():
    original = import_demo()
    collection = bpy.data.collections["Demo Skiff"]
    collection.all_objects["WING_L"].data.vertices[0].co.z += 1.5
    with bpy.context.temp_override(**window_context()):
        bpy.ops.export_scene.pak_package(
            filepath=os.path.join(work, "demo-packed.pak"), original=original,
            group=collection["pak_group"], scale=collection["pak_scale"])


def take_screenshot():
    with bpy.context.temp_override(**window_context()):
        bpy.ops.screen.screenshot(filepath=picture)
    shutil.rmtree(work, ignore_errors=True)
    bpy.ops.wm.quit_blender()


def start():
    if shot == "menu":
        import_demo()
        bpy.app.timers.register(open_menu, first_interval=1.0)
        # Before the tooltip of the item under the pointer shows.
        bpy.app.timers.register(take_screenshot, first_interval=1.4)
    elif shot == "import":
        bpy.app.timers.register(open_import_browser, first_interval=0.5)
        bpy.app.timers.register(take_screen_picture, first_interval=2.5)
    else:
        open_plan()
        bpy.app.timers.register(take_screenshot, first_interval=1.5)


bpy.app.timers.register(start, first_interval=2.0)
