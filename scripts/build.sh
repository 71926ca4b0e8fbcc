#!/usr/bin/env bash
# Configures and builds one preset (default, asan, tsan or fuzz) after making sure packages are there;
# further arguments go to the build (e.g. --target chimora).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${1:-default}"
shift || true
"$root/scripts/setup.sh"
# Run as root (through sudo, say) in someone else's checkout, what is built stays theirs, so
# that a later run as that user can write it.
owner="$(stat -c %u:%g "$root")"
if [ "$(id -u)" -eq 0 ] && [ "${owner%%:*}" != 0 ]; then
  trap 'chown -R "$owner" "$root/build" 2>/dev/null || true' EXIT
fi
cd "$root"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" "$@"
