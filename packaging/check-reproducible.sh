#!/usr/bin/env bash
# Builds the Debian package twice, from two clones of the same commit in
# folders of different names and lengths, and compares the two packages byte
# for byte (a release build each: a few minutes).
#   packaging/check-reproducible.sh [COMMIT]      (default HEAD)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
commit="$(git -C "$here" rev-parse "${1:-HEAD}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for name in a second-folder-with-a-longer-name; do
  git clone -q --no-checkout "$here" "$work/$name"
  git -C "$work/$name" checkout -q "$commit"
  "$work/$name/scripts/package" --no-lintian --out "$work/out-$name" >"$work/$name.log" 2>&1 ||
    { tail -n 30 "$work/$name.log"; echo "check-reproducible: the build in $name failed" >&2; exit 1; }
done
sums="$(sha256sum "$work"/out-*/*.deb)"
echo "$sums" | sed "s|$work/||"
if [ "$(echo "$sums" | cut -d' ' -f1 | sort -u | wc -l)" -ne 1 ]; then
  echo "check-reproducible: the two packages differ (diffoscope shows where)" >&2
  exit 1
fi
echo "check-reproducible: the same package from both folders"
