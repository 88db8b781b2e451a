#!/usr/bin/env bash
# pakexport blender-addon --install and --uninstall with HOME, XDG_CONFIG_HOME and
# BLENDER_USER_SCRIPTS pointed into a temporary folder: where the copy goes, that Blender in
# background mode finds and enables it there, and that only our own copy is ever replaced or
# removed.
# Usage: check_blender_addon_install.sh PAKEXPORT SOURCE_DIR
set -uo pipefail
pakexport=$1 source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*"
    failures=$((failures + 1))
}

# Runs pakexport blender-addon with a clean environment of the given variables; its output is
# in $work/out, its status in $status.
addon() {
    status=0
    env -i PATH="${run_path:-$PATH}" "$@" "$pakexport" blender-addon "${words[@]}" \
        > "$work/out" 2>&1 || status=$?
}

expect_status() {
    [ "$status" = "$1" ] || { fail "$2: status $status, not $1"; cat "$work/out"; }
}

same_files() {
    diff -r -x __pycache__ -x .installed-by-pakexport "$source_dir/blender/pak_package" "$1" \
        > /dev/null
}

# Wrong calls.
for call in "" "--install --uninstall" "--install extra" "--remove"; do
    read -ra words <<< "$call"
    addon HOME="$work/none"
    expect_status 2 "blender-addon $call"
done
[ ! -e "$work/none" ] || fail "a wrong call wrote nothing"

# Two Blender versions, one with a neighbour add-on and one with a pak_package of its own.
home="$work/home" config="$work/home/.config/blender"
mkdir -p "$config/3.4/scripts/addons/neighbour" "$config/4.1/scripts/addons/pak_package" \
    "$config/config"
echo 'bl_info = {"name": "Neighbour"}' > "$config/3.4/scripts/addons/neighbour/__init__.py"
echo 'bl_info = {"name": "Someone else"}' > "$config/4.1/scripts/addons/pak_package/__init__.py"
ours="$config/3.4/scripts/addons/pak_package"
words=(--install)
addon HOME="$home"
expect_status 1 "install beside a pak_package that is not ours"
same_files "$ours" || fail "the add-on copied whole into 3.4"
grep -q "Someone else" "$config/4.1/scripts/addons/pak_package/__init__.py" ||
    fail "the other pak_package left as it was"
[ ! -e "$config/config/scripts" ] || fail "a folder that is no version left alone"
ls -A "$config/3.4/scripts/addons" | grep -q '^\.' && fail "no temporary folder left"

# Blender, with that configuration, finds the copy and enables it.
HOME="$home" blender -b --factory-startup --python-exit-code 1 --python-expr "
import addon_utils, bpy, sys
module = addon_utils.enable('pak_package', default_set=True)
assert module is not None, 'pak_package not enabled'
assert module.__file__.startswith('$ours/'), module.__file__
assert hasattr(bpy.types, 'IMPORT_SCENE_OT_pak_package'), 'import operator'
assert hasattr(bpy.types, 'EXPORT_SCENE_OT_pak_package'), 'export operator'
" > "$work/blender.log" 2>&1 ||
    { fail "Blender enables the installed add-on"; cat "$work/blender.log"; }

# A second install replaces our copy whole; a link in the add-on's place is not followed.
touch "$ours/stale.py"
mkdir "$work/elsewhere"
ln -s "$work/elsewhere" "$config/4.1/scripts/addons/pak_package.link"
rm -r "$config/4.1/scripts/addons/pak_package"
mv "$config/4.1/scripts/addons/pak_package.link" "$config/4.1/scripts/addons/pak_package"
addon HOME="$home"
expect_status 1 "install over a link"
[ ! -e "$ours/stale.py" ] || fail "the earlier copy replaced whole"
same_files "$ours" || fail "the add-on copied again"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "nothing written through the link"

words=(--uninstall)
addon HOME="$home"
expect_status 1 "uninstall beside a link that is not ours"
[ ! -e "$ours" ] || fail "our copy removed"
[ -f "$config/3.4/scripts/addons/neighbour/__init__.py" ] || fail "the neighbour left alone"
[ -L "$config/4.1/scripts/addons/pak_package" ] || fail "the link left alone"
rm "$config/4.1/scripts/addons/pak_package"
addon HOME="$home"
expect_status 0 "uninstall with nothing installed"

# XDG_CONFIG_HOME and BLENDER_USER_SCRIPTS, as Blender reads them.
mkdir -p "$work/xdg/blender/3.6"
words=(--install)
addon HOME="$home" XDG_CONFIG_HOME="$work/xdg"
expect_status 0 "install under XDG_CONFIG_HOME"
same_files "$work/xdg/blender/3.6/scripts/addons/pak_package" || fail "installed under XDG"
[ ! -e "$ours" ] || fail "HOME's configuration not used with XDG_CONFIG_HOME"
addon HOME="$home" XDG_CONFIG_HOME="$work/xdg" BLENDER_USER_SCRIPTS="$work/scripts"
expect_status 0 "install into BLENDER_USER_SCRIPTS"
same_files "$work/scripts/addons/pak_package" || fail "installed into BLENDER_USER_SCRIPTS"
words=(--uninstall)
addon HOME="$home" XDG_CONFIG_HOME="$work/xdg" BLENDER_USER_SCRIPTS="$work/scripts"
expect_status 0 "uninstall from BLENDER_USER_SCRIPTS"
[ ! -e "$work/scripts/addons/pak_package" ] || fail "removed from BLENDER_USER_SCRIPTS"
[ -e "$work/xdg/blender/3.6/scripts/addons/pak_package" ] ||
    fail "only BLENDER_USER_SCRIPTS uninstalled when it is set"

# No version folder: the version of the blender on PATH, or a message without blender.
version=$(blender --version | sed -n 's/^Blender \([0-9]*\.[0-9]*\).*/\1/p' | head -1)
words=(--install)
addon HOME="$work/fresh"
expect_status 0 "install without a configuration"
same_files "$work/fresh/.config/blender/$version/scripts/addons/pak_package" ||
    fail "installed for Blender $version"
run_path="$work/no-programs" addon HOME="$work/bare"
expect_status 1 "install without a configuration or blender"
grep -q "no blender on PATH" "$work/out" || fail "says that blender was not found"
[ ! -e "$work/bare" ] || fail "nothing made without blender"

cd "$work"
addon
cd - > /dev/null
expect_status 1 "install without HOME"
[ ! -e "$work/.config" ] || fail "nothing made in the current folder without HOME"

exit $((failures > 0))
