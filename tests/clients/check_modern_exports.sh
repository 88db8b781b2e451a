#!/usr/bin/env bash
# Runs outside tools on what `pakexport export --format obj|gltf|glb --group all` writes for the
# demo package and for the awkward packages of write_modern_cases.
# Usage: check_modern_exports.sh CHECK PAKEXPORT WRITE_MODERN_CASES SOURCE_DIR
#   CHECK: validator   the Khronos glTF validator: 0 errors and 0 warnings for every file
#          assimp      assimp loads the GLB, glTF and OBJ of each group of the demo and of the
#                      awkward packages with every face (a glTF names its buffer and images by
#                      files that need no percent-decoding, which assimp does not do)
#          png         pngcheck passes every PNG; each demo PNG has ImageMagick's pixels of the
#                      classic export's PCX of the same texture
#          blender-obj, blender-gltf, blender-glb
#                      Blender imports every group's file of the demo package and of the awkward
#                      packages whole (and does not crash on any)
set -euo pipefail
check=$1 pakexport=$2 write_cases=$3 source_dir=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

demo="$source_dir/samples/demo.pak"
# Writes FORMAT exports of every group of the given packages into $work/FORMAT.
export_all() {
    local format=$1
    shift
    "$pakexport" export "$@" --group all --format "$format" --out "$work/$format" > /dev/null
}

case "$check" in
validator)
    "$write_cases" "$work/cases"
    for format in gltf glb; do
        export_all "$format" "$demo" "$work"/cases/*.pak 2> /dev/null || true
    done
    node "$source_dir/tests/gltf/validate.mjs" "$work/gltf" "$work/glb"
    ;;
assimp)
    "$write_cases" "$work/cases"
    for format in glb gltf obj; do
        export_all "$format" "$demo" "$work"/cases/*.pak
    done
    checked=0
    for file in "$work"/glb/*/*.glb "$work"/gltf/*/*.gltf "$work"/obj/*/*.obj; do
        if [[ $file == *.obj ]]; then
            expected=$(grep -c '^f ' "$file" || true)
        else
            expected=$(python3 -c '
import json, struct, sys
path = sys.argv[1]
if path.endswith(".glb"):
    data = open(path, "rb").read()
    document = json.loads(data[20:20 + struct.unpack_from("<I", data, 12)[0]])
else:
    document = json.load(open(path, encoding="utf-8"))
print(sum(document["accessors"][p["indices"]]["count"] // 3
          for m in document.get("meshes", []) for p in m["primitives"]))' "$file")
        fi
        if ((expected == 0)); then
            continue  # assimp refuses a scene without meshes
        fi
        faces=$(assimp info "$file" | awk '/^Faces:/ {print $2}')
        echo "$file: assimp reads $faces faces, the file holds $expected"
        [[ $faces == "$expected" ]]
        checked=$((checked + 1))
    done
    ((checked > 0))
    ;;
png)
    "$write_cases" "$work/cases"
    export_all obj "$demo" "$work"/cases/*.pak 2> /dev/null || true
    export_all gltf "$demo"
    "$pakexport" export "$demo" --out "$work/classic" > /dev/null
    pngs=("$work"/obj/*/*.png "$work"/gltf/*/*.png)
    pngcheck -q "${pngs[@]}"
    echo "pngcheck: ${#pngs[@]} PNG files pass"
    for pcx in "$work"/classic/*/*.PCX "$work"/classic/*/*.pcx; do
        [[ -e $pcx ]] || continue
        png="$work/gltf/$(basename "$(dirname "$pcx")")/$(basename "$pcx").png"
        differing=$(compare -metric AE "$pcx" "$png" null: 2>&1 || true)
        echo "$(basename "$png"): $differing pixels differ from the PCX"
        [[ $differing == 0 ]]
    done
    ;;
blender-*)
    format=${check#blender-}
    "$write_cases" "$work/cases"
    export_all "$format" "$demo" "$work"/cases/*.pak
    files=("$work/$format"/*/*."$format")
    status=0
    blender -b --factory-startup --python "$source_dir/tests/clients/blender_import_check.py" \
        -- "${files[@]}" > "$work/blender.log" 2>&1 || status=$?
    if ((status != 0)); then
        cat "$work/blender.log"
        exit 1
    fi
    grep "^$work" "$work/blender.log"
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
