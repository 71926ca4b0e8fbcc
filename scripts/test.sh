#!/usr/bin/env bash
# Builds and runs the test suite; arguments go to ctest:
#   ./scripts/test.sh                 everything
#   ./scripts/test.sh -L unit         one label: unit, integration (loopback servers) or e2e
#   ./scripts/test.sh -R Automation   tests whose names match
# CHIMORA_PRESET=asan (or a first argument "asan") runs under the sanitizers; tsan runs the
# foundation, net, kits and service tests under ThreadSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${CHIMORA_PRESET:-default}"
case "${1:-}" in
default | asan | tsan)
  preset="$1"
  shift
  ;;
esac
export TZ="${TZ:-Asia/Shanghai}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}"
# Libraries not built for ThreadSanitizer (HTTP server, fontconfig) are trusted with their own
# memory; their locks, threads and sockets still order ours.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1}"
"$root/scripts/build.sh" "$preset"
cd "$root"
ctest --preset "$preset" -j 2 "$@"
