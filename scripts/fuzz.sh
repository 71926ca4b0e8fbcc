#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for SECONDS (default 30) on its seed
# corpus, JOBS at a time (default: the number of cores). New inputs go to a scratch corpus
# under build/fuzz/, never into the repository's seeds; crashing inputs are kept under
# build/fuzz/artifacts/. Prints executions and crashes per target; fails on any crash.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (CHIMORA_FUZZ_JOBS sets JOBS)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-30}"
shift || true
jobs="${CHIMORA_FUZZ_JOBS:-$(nproc)}"
out="$root/build/fuzz"
# Font and display caches of system libraries are kept for the run by design.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan.supp}"

"$root/scripts/build.sh" fuzz >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do
    targets+=("$(basename "$dir")")
  done
fi

mkdir -p "$out/artifacts" "$out/logs"
# No parser here needs half a gigabyte for one input of a few kilobytes: an allocation past
# that is a finding (a header whose numbers a decoder trusted).
run_one() {
  local name="$1"
  local scratch="$out/corpus/$name"
  mkdir -p "$scratch"
  if "$out/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 -malloc_limit_mb=512 \
      -print_final_stats=1 -artifact_prefix="$out/artifacts/$name-" \
      "$scratch" "$root/fuzz/corpus/$name" >"$out/logs/$name.log" 2>&1; then
    echo 0 >"$out/logs/$name.status"
  else
    echo 1 >"$out/logs/$name.status"
  fi
}

for name in "${targets[@]}"; do
  rm -f "$out/logs/$name.status" "$out/artifacts/$name-"*
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
    wait -n || true
  done
  run_one "$name" &
done
wait

failed=0
printf '%-20s %12s %8s\n' target executions crashes
for name in "${targets[@]}"; do
  execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" |
    grep -o '[0-9]*$' || echo "?")"
  crashes="$(find "$out/artifacts" -name "$name-*" | wc -l)"
  status="$(cat "$out/logs/$name.status" 2>/dev/null || echo 1)"
  printf '%-20s %12s %8s\n' "$name" "$execs" "$crashes"
  if [ "$status" != 0 ] || [ "$crashes" != 0 ]; then
    failed=1
    echo "  see $out/logs/$name.log" >&2
    tail -n 30 "$out/logs/$name.log" >&2
  fi
done
exit "$failed"
