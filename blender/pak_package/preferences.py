# The add-on's preferences: where pakexport is, when it is not on PATH.

import bpy


class PakPackagePreferences(bpy.types.AddonPreferences):
    bl_idname = __package__

    pakexport: bpy.props.StringProperty(
        name="pakexport",
        description="The pakexport program; empty: the one found on PATH",
        subtype="FILE_PATH",
        default="",
    )

    def draw(self, context):
        self.layout.prop(self, "pakexport")


def pakexport_setting(context):
    addon = context.preferences.addons.get(__package__)
    return addon.preferences.pakexport if addon else ""
