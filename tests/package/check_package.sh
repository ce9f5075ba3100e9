#!/usr/bin/env bash
# The Debian package end to end: scripts/package packs the test build (with
# its own checks: desktop entry, metainfo, lintian without errors), the .deb
# is unpacked into a scratch folder, and the unpacked program plays from
# there, headless, with the asset tree beside it: play, arcade, the flies.
# Usage: check_package.sh SOURCE_DIR BUILD_DIR      (exit 77: tools missing)
set -euo pipefail
src="$1"
build="$2"
for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli help2man; do
  command -v "$tool" >/dev/null || { echo "note: $tool is missing (scripts/setup installs it)"; exit 77; }
done
scratch="$(realpath "$(mktemp -d)")"
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$src/scripts/package" --build-dir "$build" --out "$scratch"
deb="$(ls "$scratch"/zipquarry_*.deb)"
dpkg-deb -x "$deb" "$scratch/unpacked"
program="$scratch/unpacked/usr/games/zipquarry"
tree="$(realpath "$scratch/unpacked/usr/share/zipquarry")"
[ -x "$program" ] || fail "no program at usr/games/zipquarry"

# Fonts Debian ships are links into their packages, which the package depends on;
# the unpacked tree reaches them as an installed one would.
depends="$(dpkg-deb -f "$deb" Depends)"
for link in "$scratch"/unpacked/usr/share/zipquarry/Fonts/*.ttf; do
  [ -L "$link" ] || continue
  target="$(readlink "$link")"
  case "$target" in ../../fonts/truetype/*) ;; *) fail "font link $link points outside the fonts folder: $target" ;; esac
  system="/usr/share/fonts/truetype/${target#../../fonts/truetype/}"
  owner="$(dpkg -S "$system" | cut -d: -f1)"
  [[ ", $depends," == *", $owner,"* ]] || fail "$(basename "$link") links into $owner, which the package does not depend on"
done
ln -s /usr/share/fonts "$scratch/unpacked/usr/share/fonts"

# Each screenshot the metainfo names is a golden shot of the tests.
for shot in $(sed -n 's|.*/screenshots/\([^<]*\)</image>.*|\1|p' \
                "$scratch/unpacked/usr/share/metainfo/com.trelvangames.Zipquarry.metainfo.xml"); do
  ls "$src"/tests/*/golden/"$shot" >/dev/null 2>&1 || fail "screenshot $shot is no golden shot"
done

# Play, then arcade; with seed 17 the first minigame is the flies.
printf '100 tap 44 144\n400 tap 160 340\n' > "$scratch/input.txt"
run() { # trace-file, extra environment...
  local trace="$1"; shift
  env -u ZIPQUARRY_ASSETS "$@" SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    "$program" --headless --seed 17 --no-ads --seconds 2.5 --input "$scratch/input.txt" \
    --trace "$trace" --data-dir "$scratch/data"
}
run "$scratch/trace.jsonl" || fail "the unpacked program exited with $?"
grep -q "\"desktop: assets from $tree\"" "$scratch/trace.jsonl" \
  || fail "the unpacked program did not load the tree beside it: $(grep -m1 'assets from' "$scratch/trace.jsonl")"
grep -q '"kind":"scene","layers":\["FliesGame","CommonLayer"\]' "$scratch/trace.jsonl" \
  || fail "the unpacked program never reached the flies"
[ -f "$scratch/data/UserDefault.sqlite" ] || fail "no progress was stored"
! grep -q "cannot open font" "$scratch/trace.jsonl" || fail "a font did not open: $(grep -m1 'cannot open font' "$scratch/trace.jsonl")"

# ZIPQUARRY_ASSETS still has the last word, and a tree that is not there stops the program.
run "$scratch/trace-env.jsonl" ZIPQUARRY_ASSETS="$src/assets" || fail "the run with ZIPQUARRY_ASSETS failed"
grep -q "\"desktop: assets from $src/assets\"" "$scratch/trace-env.jsonl" || fail "ZIPQUARRY_ASSETS was not used"
status=0
run "$scratch/trace-gone.jsonl" ZIPQUARRY_ASSETS="$scratch/gone" 2>"$scratch/stderr.txt" || status=$?
[ "$status" -eq 1 ] || fail "a missing asset tree gave exit status $status, not 1"
grep -q "asset tree \"$scratch/gone\"" "$scratch/stderr.txt" || fail "no clear message: $(cat "$scratch/stderr.txt")"
echo "package: $(basename "$deb") installs a program that plays from $scratch/unpacked"
