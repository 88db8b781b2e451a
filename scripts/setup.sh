#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds
# into build/. Extra CMake options may follow, e.g. scripts/setup.sh -DPAK_BUILD_UI=OFF.
set -euo pipefail
cd "$(dirname "$0")/.."

# fonts-liberation2 gives the viewer's Arial captions the metrics its layout was made for.
# desktop-file-utils, appstream, shared-mime-info, groff-base and dpkg-dev (dpkg-shlibdeps, for
# the .deb) serve the tests of the install and the package; qt6-qpa-plugins gives the viewer its
# platform plugins. ccache shares compiled objects between the builds of scripts/test.
packages=(cmake make g++ pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev libgtest-dev
          libgmock-dev clang libclang-rt-14-dev imagemagick assimp-utils fonts-liberation2
          desktop-file-utils appstream shared-mime-info groff-base dpkg-dev libspng-dev
          nlohmann-json3-dev blender python3-numpy pngcheck ccache libtinygltf-dev
          libmagick++-6.q16-dev)
# The glTF validator runs on Node; Debian's nodejs and npm only where no node is installed (an
# installed Node comes with its own npm, which Debian's npm package conflicts with).
if ! command -v node > /dev/null; then
    packages+=(nodejs npm)
fi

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
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi

# The pinned glTF validator of the tests.
if [[ ! -d tests/gltf/node_modules ]]; then
    (cd tests/gltf && npm ci --no-audit --no-fund > /dev/null)
fi

cmake -S . -B build "$@" > /dev/null
cmake --build build -j "$(nproc)"
