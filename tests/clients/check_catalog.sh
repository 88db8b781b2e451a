#!/usr/bin/env bash
# Makes a catalogue of the demo package, the awkward packages of write_modern_cases, two of
# hostile names and a damaged one, and looks at it with outside programs.
# Usage: check_catalog.sh CHECK PAKEXPORT WRITE_MODERN_CASES SOURCE_DIR [SCREENSHOT_DIR]
#   CHECK: alpha    ImageMagick: every picture is transparent (alpha 0) in its corners, has
#                   fully opaque pixels, and a partly see-through pixel only on the model's
#                   outline (within 2 pixels of a transparent one): the renders are supersampled
#          schema   python3-jsonschema: catalog.json is valid against docs/catalog.schema.json,
#                   a sample made invalid is refused, and every checksum matches its file
#          browser  headless Chromium through puppeteer-core (tests/browser): the index from
#                   file://, the 3D view of the demo's page, the hostile names
set -euo pipefail
check=$1 pakexport=$2 write_cases=$3 source_dir=$4 shots=${5:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

in="$work/in" site="$work/site"
mkdir -p "$in/sub"
"$write_cases" "$in/cases"
demo="$source_dir/samples/demo.pak"
cp "$demo" "$in/demo.pak"
cp "$demo" "$in/sub/<img src=x onerror=alert(1)>.pak"
head -c 3000 "$demo" > "$in/cut.pak"
# The demo under a model name that is markup: the name's 32 bytes lie at offset 8.
python3 - "$demo" "$in/hostile.pak" << 'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[8:40] = b"<script>alert(1)</script>".ljust(32, b"\0")
open(sys.argv[2], "wb").write(data)
PY
packages=$(find "$in" -iname '*.pak' | wc -l)
"$pakexport" catalog "$in" --out "$site" -j 2

case "$check" in
alpha)
    pictures=("$site"/packages/*/lod*-small.png "$site"/packages/*/lod*-large.png)
    for picture in "${pictures[@]}"; do
        alpha="$work/alpha.png"
        convert "$picture" -alpha extract "$alpha"
        # Masks by thresholds (white where true): covered at all, covered whole, partly
        # covered, and partly covered with no transparent pixel within 2 pixels.
        read -r corners covered opaque inner < <(convert "$alpha" \
            -format "%[fx:p{0,0}+p{w-1,0}+p{0,h-1}+p{w-1,h-1}] " -write info: \
            \( +clone -threshold 0 -format "%[fx:mean*w*h] " -write info: \) \
            \( -clone 0 -threshold 99.9% -format "%[fx:mean*w*h] " -write info: \) \
            \( -clone 1 -morphology Erode Square:2 \) \
            \( -clone 1 -clone 2 -compose difference -composite \) \
            -delete 0-2 -compose multiply -composite -format "%[fx:mean*w*h]\n" info:)
        partial=$((covered - opaque))
        echo "$(basename "$(dirname "$picture")")/$(basename "$picture"): corners $corners," \
            "opaque $opaque, partial $partial, partial inside $inner"
        [[ $corners == 0 ]]
        [[ $inner == 0 ]]
        # A picture of an empty group has no pixel drawn.
        if [[ $opaque == 0 ]]; then
            [[ $partial == 0 ]]
        fi
    done
    echo "${#pictures[@]} pictures checked"
    ;;
schema)
    # Debian's python3 and its python3-jsonschema, whatever python3 comes first on PATH.
    /usr/bin/python3 - "$source_dir/docs/catalog.schema.json" "$site" "$packages" << 'PY'
import copy, hashlib, json, os, sys
import jsonschema
schema = json.load(open(sys.argv[1]))
site = sys.argv[2]
catalog = json.load(open(os.path.join(site, "catalog.json")))
validator = jsonschema.Draft202012Validator(schema)
validator.validate(catalog)
assert len(catalog["packages"]) == int(sys.argv[3]), len(catalog["packages"])
files = 0
for package in catalog["packages"]:
    for entry in package["files"]:
        data = open(os.path.join(site, entry["path"]), "rb").read()
        assert hashlib.sha256(data).hexdigest() == entry["sha256"], entry["path"]
        files += 1
print(f"catalog.json is valid; {files} checksums match")
# Samples the schema must refuse: a field it does not know, a required one missing, a wrong
# type, a checksum that is no SHA-256.
broken = []
extra = copy.deepcopy(catalog); extra["packages"][0]["colour"] = "red"; broken.append(extra)
missing = copy.deepcopy(catalog); del missing["packages"][0]["sha256"]; broken.append(missing)
typed = copy.deepcopy(catalog); typed["packages"][0]["size"] = "big"; broken.append(typed)
sums = copy.deepcopy(catalog); sums["packages"][0]["files"][0]["sha256"] = "0"; broken.append(sums)
for sample in broken:
    assert not validator.is_valid(sample), sample["packages"][0].keys()
print(f"{len(broken)} invalid samples are refused")
PY
    ;;
browser)
    mkdir -p "${shots:=$work/shots}"
    node "$source_dir/tests/browser/check_catalog_pages.mjs" "$site" "$packages" "$shots"
    ;;
*)
    echo "unknown check $check" >&2
    exit 2
    ;;
esac
