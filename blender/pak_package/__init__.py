# The PAK package add-on: File > Import > PAK package (.pak) turns a package into a collection
# through `pakexport export --format glb`, and File > Export > PAK package (.pak) packs the
# collection back into a copy of the package through `pakexport pack`.

bl_info = {
    "name": "PAK package",
    "author": "Morvek",
    "version": (1, 0, 0),
    "blender": (3, 4, 0),
    "location": "File > Import > PAK package (.pak), File > Export > PAK package (.pak)",
    "description": "Import a .pak model package and pack an edited collection back into it",
    "category": "Import-Export",
}

import bpy  # noqa: E402

from . import export_package, import_package, preferences  # noqa: E402


def menu_import(self, context):
    self.layout.operator(import_package.ImportPackage.bl_idname, text="PAK package (.pak)")


def menu_export(self, context):
    self.layout.operator(export_package.ExportPackage.bl_idname, text="PAK package (.pak)")


classes = (
    preferences.PakPackagePreferences,
    import_package.ImportPackage,
    export_package.ExportPackage,
    export_package.ConfirmPack,
)


def register():
    for cls in classes:
        bpy.utils.register_class(cls)
    bpy.types.TOPBAR_MT_file_import.append(menu_import)
    bpy.types.TOPBAR_MT_file_export.append(menu_export)


def unregister():
    bpy.types.TOPBAR_MT_file_export.remove(menu_export)
    bpy.types.TOPBAR_MT_file_import.remove(menu_import)
    for cls in reversed(classes):
        bpy.utils.unregister_class(cls)
