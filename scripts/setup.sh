#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds into build/.
#   scripts/setup.sh viewer [CMAKE OPTIONS]   what the viewer and pakexport need; builds those two
#   scripts/setup.sh all [CMAKE OPTIONS]      also every tool the tests use; builds everything
# e.g. scripts/setup.sh all -DPAK_WERROR=ON. apt waits for another package manager's lock.
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}
shift || true

# The viewer and pakexport: build tools, Qt with its platform plugins, the fonts the window's
# layout was made for (fonts-liberation2 gives its Arial captions their metrics), and the core's
# libraries; OpenSSL's libcrypto for the catalogue's checksums and three.js (libjs-three), which
# the catalogue copies into its sites for their 3D view. ccache shares compiled objects between
# the build folders.
packages=(cmake make g++ pkg-config ccache qt6-base-dev qt6-qpa-plugins libgl-dev
          fonts-liberation2 libspng-dev nlohmann-json3-dev libtinygltf-dev libmagick++-6.q16-dev
          libssl-dev libjs-three)
# The tests: GoogleTest, clang for the fuzzers and sanitizers, the outside programs that read
# what the exports write (ImageMagick, assimp, Blender, pngcheck, the glTF validator on Node),
# the install and package checks (desktop-file-utils, appstream, shared-mime-info, groff-base,
# dpkg-dev for dpkg-shlibdeps), a browser, a JSON Schema checker and an X server for screenshots.
test_packages=(libgtest-dev libgmock-dev clang libclang-rt-14-dev imagemagick assimp-utils
               blender python3-numpy pngcheck desktop-file-utils appstream shared-mime-info
               groff-base dpkg-dev chromium python3-jsonschema xvfb)
case $what in
viewer) ;;
all)
    packages+=("${test_packages[@]}")
    # Debian's nodejs and npm only where no node is installed (an installed Node comes with its
    # own npm, which Debian's npm package conflicts with).
    if ! command -v node > /dev/null; then
        packages+=(nodejs npm)
    fi
    ;;
*)
    echo "usage: scripts/setup.sh viewer|all [CMAKE OPTIONS]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if ((${#missing[@]} > 0)); then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    if [[ $(id -u) -ne 0 ]]; then
        sudo_cmd=(sudo)
    fi
    lock_wait=(-o DPkg::Lock::Timeout=600)
    "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}"
fi

if [[ $what == viewer ]]; then
    cmake -S . -B build -DPAK_BUILD_TESTS=OFF -DPAK_BUILD_BENCH=OFF "$@" > /dev/null
    cmake --build build -j "$(nproc)" --target pakviewer pakexport
    exit 0
fi

# The pinned glTF validator and puppeteer-core (which drives Debian's chromium) of the tests.
for tool in tests/gltf tests/browser; do
    if [[ ! -d $tool/node_modules ]]; then
        (cd "$tool" && npm ci --no-audit --no-fund > /dev/null)
    fi
done
cmake -S . -B build -DPAK_BUILD_TESTS=ON -DPAK_BUILD_BENCH=ON "$@" > /dev/null
cmake --build build -j "$(nproc)"
