#!/usr/bin/env bash
# Installs the Debian packages the project needs (scripts/packages.txt) and checks that the
# system can build it. Quiet and quick when everything is there.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
# The CMake the project's presets need (CMakeLists.txt and CMakePresets.json ask for it).
need_cmake="3.25"

say() { echo "setup: $*" >&2; }
die() {
  say "$*"
  exit 1
}

# A Debian-family system with apt: the package names are Debian 12's.
if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
  die "this needs a Debian-family system with apt-get (the packages are listed in $here/packages.txt)"
fi
if [ -r /etc/os-release ]; then
  # shellcheck disable=SC1091
  . /etc/os-release
  if [ "${ID:-}" != debian ] || [ "${VERSION_ID:-}" != 12 ]; then
    say "note: built and tested on Debian 12; this is ${PRETTY_NAME:-an unknown system}, package names may differ"
  fi
fi

mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | grep -v '^\s*$' | tr -d ' \t')
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    as_root=(env DEBIAN_FRONTEND=noninteractive)
  elif command -v sudo >/dev/null && sudo -n true 2>/dev/null || { command -v sudo >/dev/null && [ -t 0 ]; }; then
    # sudo resets the environment: hand the setting over on its command line.
    as_root=(sudo env DEBIAN_FRONTEND=noninteractive)
  else
    die "missing packages: ${missing[*]}
setup: installing them needs root, and this is neither root nor able to use sudo; as root run:
  apt-get install ${missing[*]}"
  fi
  say "installing ${#missing[@]} package(s): ${missing[*]}"
  "${as_root[@]}" apt-get update
  "${as_root[@]}" apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}"
  say "installed ${missing[*]}"
fi

version="$(cmake --version 2>/dev/null | head -n1 | awk '{print $3}')"
if [ -z "$version" ]; then
  die "cmake is not on PATH"
fi
if [ "$(printf '%s\n%s\n' "$need_cmake" "$version" | sort -V | head -n1)" != "$need_cmake" ]; then
  die "CMake $version is too old: the presets need $need_cmake or later"
fi
