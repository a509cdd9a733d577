#!/usr/bin/env bash
# Installs the Debian packages the build needs. Sourced by scripts/play and scripts/test.
set -euo pipefail

METRODRIVE_PACKAGES=(
  cmake ninja-build g++ clang pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsqlite3-dev libglm-dev nlohmann-json3-dev libfmt-dev libbullet-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core libepoxy-dev libegl-dev
  libimgui-dev libcli11-dev libstb-dev libtinygltf-dev
)

metrodrive_missing_packages() {
  local missing=()
  for p in "${METRODRIVE_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

metrodrive_install_deps() {
  local missing
  missing=$(metrodrive_missing_packages)
  if [[ -z "$missing" ]]; then
    return 0
  fi
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing missing packages: $missing"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $missing >/dev/null
  else
    echo "Metrodrive needs these Debian packages, which are not installed. Run:" >&2
    echo "  sudo apt-get install -y $missing" >&2
    exit 1
  fi
}
