#!/usr/bin/env python3
"""Packs a built web site into one zip for any static host:
    web/bundle.py --site build/web --out build/zipquarry-web-<version>.zip
Every file of the site (the compressed copies too, for hosts that send them)
under one folder, zipquarry-web-<version>/, in a fixed order with fixed
times, so the same site gives the same bytes. The version is the build's own
(its service worker's list names it) unless --version gives one. Prints the
zip's path."""
import argparse
import json
import os
import re
import sys
import zipfile

FIXED_TIME = (2020, 1, 1, 0, 0, 0)


def build_version(site):
    try:
        with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
            found = re.search(r"^var BUILD = (\{.*\});$", f.read(), re.M)
        return json.loads(found.group(1))["version"]
    except (OSError, AttributeError, ValueError, KeyError):
        return None


def main():
    parser = argparse.ArgumentParser(description="Zip the web site for a static host")
    parser.add_argument("--site", required=True)
    parser.add_argument("--out", help="the zip (default: beside the site, zipquarry-web-<version>.zip)")
    parser.add_argument("--version")
    args = parser.parse_args()
    site = os.path.abspath(args.site)
    if not os.path.isfile(os.path.join(site, "index.html")):
        sys.exit("bundle: %s has no index.html (./scripts/web --build-only builds it)" % site)
    version = args.version or build_version(site)
    if not version or not re.fullmatch(r"[0-9A-Za-z.+~-]{1,40}", version):
        sys.exit("bundle: no usable version for the site (%r); give --version" % version)
    top = "zipquarry-web-" + version
    out = os.path.abspath(args.out or os.path.join(os.path.dirname(site), top + ".zip"))
    names = []
    for folder, dirs, files in os.walk(site):
        dirs.sort()
        for name in sorted(files):
            if name.startswith("."):
                continue
            full = os.path.join(folder, name)
            names.append((os.path.relpath(full, site).replace(os.sep, "/"), full))
    partial = out + ".partial"
    with zipfile.ZipFile(partial, "w") as z:
        for rel, full in names:
            info = zipfile.ZipInfo(top + "/" + rel, FIXED_TIME)
            info.external_attr = 0o644 << 16
            # Compressed copies and pictures gain nothing from deflate.
            stored = rel.endswith((".gz", ".br", ".png", ".jpg"))
            info.compress_type = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
            with open(full, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, out)
    print(out)


if __name__ == "__main__":
    main()
