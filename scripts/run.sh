#!/usr/bin/env bash
# Runs Chimora on its embedded defaults: a reference catalogue with sample tones on
# loopback, a demo device with a messenger, and the app — in a window when a display can
# be used, otherwise headless through a short demo script that writes screenshots.
#   CHIMORA_PORT      the catalogue's port (default 8642)
#   CHIMORA_DEMO_DIR  where the catalogue, the device and the screenshots go (build/demo)
#   CHIMORA_PRESET    the build to run (default; asan for the sanitizers)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
preset="${CHIMORA_PRESET:-default}"
work="${CHIMORA_DEMO_DIR:-$root/build/demo}"
port="${CHIMORA_PORT:-8642}"
say() { echo "run: $*" >&2; }
die() {
  say "$*"
  exit 1
}

case "$port" in
'' | *[!0-9]*) die "CHIMORA_PORT must be a port number, got \"$port\"" ;;
esac
[ "$port" -ge 1 ] && [ "$port" -le 65535 ] || die "CHIMORA_PORT must be 1 to 65535, got $port"
# Something else on the port would answer in the catalogue's place.
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  die "port $port on 127.0.0.1 is taken by another program; stop it, or pick another port with CHIMORA_PORT=NNNN"
fi

# Only what the demo runs: the app with its resources and the catalogue service.
"$root/scripts/build.sh" "$preset" --target chimora chimora-catalogue chimora_resources >&2
bin="$root/build/$preset"
mkdir -p "$work"
export TZ="${TZ:-Asia/Shanghai}"

service_pid=""
finish() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  # Run as root in someone else's checkout, the demo folder stays theirs.
  local owner
  owner="$(stat -c %u:%g "$root")"
  if [ "$(id -u)" -eq 0 ] && [ "${owner%%:*}" != 0 ]; then
    chown -R "$owner" "$work" 2>/dev/null || true
  fi
}
trap finish EXIT

catalogue="$bin/service/chimora-catalogue"
db="$work/catalogue/catalogue.db"
if [ ! -f "$db" ]; then
  say "seeding a demo catalogue into $work/catalogue"
  "$catalogue" seed --db "$db" --seed 7 >&2
fi
log="$work/catalogue.log"
"$catalogue" serve --db "$db" --port "$port" --log >"$log" 2>&1 &
service_pid=$!
ready=""
for _ in $(seq 1 100); do
  if grep -q "^listening on " "$log" 2>/dev/null; then
    ready=1
    break
  fi
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$ready" ]; then
  say "the catalogue service did not start; its last words (from $log):"
  tail -n 5 "$log" >&2 || true
  exit 1
fi
say "catalogue on http://127.0.0.1:$port/ (requests logged to $log)"

device="$work/device"
if [ ! -d "$device/var/mobile" ]; then
  "$bin/host/chimora" device init --messenger --device-root "$device" >&2
fi
args=(--device-root "$device" --base-url "http://127.0.0.1:$port/" --report-url "http://127.0.0.1:$port/report/")

# The demo starts from a fresh phone each time, in English (its script names buttons).
headless_demo() {
  local shots="$work/screenshots" phone="$work/demo-device"
  mkdir -p "$shots"
  rm -rf "$phone"
  "$bin/host/chimora" device init --messenger --device-root "$phone" >/dev/null
  sed "s#@SHOTS@#$shots#g" "$root/scripts/demo.script" >"$work/demo.script"
  say "headless demo: each step below, screenshots into $shots"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
    "$bin/host/chimora" --device-root "$phone" --base-url "http://127.0.0.1:$port/" \
    --report-url "http://127.0.0.1:$port/report/" --language en --headless \
    --script "$work/demo.script"
  say "screenshots of the demo are in $shots"
}

if [ "${SDL_VIDEODRIVER:-}" = offscreen ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  headless_demo
  exit 0
fi
status=0
"$bin/host/chimora" "${args[@]}" || status=$?
# 3: a display is named but cannot be used; chimora said why.
if [ "$status" -eq 3 ]; then
  say "no usable display: running the headless demo instead"
  headless_demo
  exit 0
fi
exit "$status"
