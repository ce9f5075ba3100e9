#!/usr/bin/env bash
# Start-up benchmark (not a test): time from process start to the first
# presented frame, headless and in a window under Xvfb, and peak memory of a
# short run. Goals: under 150 ms and under 80 MB.
#   bench/startup.sh [path/to/zipquarry] [runs]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exe="${1:-$here/build/release/desktop/zipquarry}"
runs="${2:-10}"
[ -x "$exe" ] || { echo "startup.sh: no executable at $exe (build the release preset first)" >&2; exit 1; }
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy ZIPQUARRY_REPORT_STARTUP=1

# One run: milliseconds from just before exec to the first presented frame
# (the program prints the wall clock of that frame), measured from a fresh data directory.
first_frame_ms() {
  local data="$work/data-$RANDOM$RANDOM"
  local start line frame
  start=$(date +%s%N)
  line=$("$exe" --data-dir "$data" --no-ads --frames 1 "$@" 2>&1 | grep 'first frame presented' || true)
  frame=$(sed -n 's/.*wall clock \([0-9]*\) ns.*/\1/p' <<<"$line")
  [ -n "$frame" ] || { echo "startup.sh: no first-frame line from $exe $*" >&2; exit 1; }
  echo $(( (frame - start) / 1000 ))  # microseconds
}

# Median of the runs, in ms with one decimal.
median_ms() {
  local values=()
  for _ in $(seq "$runs"); do values+=("$(first_frame_ms "$@")"); done
  printf '%s\n' "${values[@]}" | sort -n | awk '{a[NR]=$1} END {m=a[int((NR+1)/2)]; printf "%.1f", m/1000}'
}

peak_mb() {
  local data="$work/data-peak-$RANDOM"
  /usr/bin/time -v "$exe" --data-dir "$data" --no-ads --seconds 3 "$@" 2>&1 >/dev/null |
    awk -F: '/Maximum resident set size/ {printf "%.1f", $2/1024}'
}

echo "zipquarry start-up ($runs runs each, median; goals < 150 ms, < 80 MB)"
echo "  headless: first frame $(median_ms --headless) ms, peak $(peak_mb --headless) MB"

if command -v Xvfb >/dev/null; then
  display=":$((90 + RANDOM % 9))"
  Xvfb "$display" -screen 0 1280x1024x24 >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 0.5
  export DISPLAY="$display"
  echo "  windowed (Xvfb $display): first frame $(median_ms) ms, peak $(peak_mb) MB"
else
  echo "  windowed: skipped (no Xvfb)"
fi
