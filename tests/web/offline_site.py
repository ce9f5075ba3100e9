"""The service worker's list of a site's files, as the build writes it
(web/offline/OfflineManifest.cmake): read from a built sw.js, or written
for a folder of the tests' own (the page with its stand-in program, a
"next build" made from a copy of the real one)."""
import hashlib
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATE = os.path.join(HERE, "..", "..", "web", "offline", "sw.js")
MARK = "/*@ZQ_BUILD@*/null"
LINE = re.compile(r"^var BUILD = (\{.*\});$", re.M)


def listed(root):
    """{name: {size, sha256}} for every file of root but compressed copies and sw.js."""
    files = {}
    for folder, _, names in os.walk(root):
        for name in names:
            full = os.path.join(folder, name)
            rel = os.path.relpath(full, root).replace(os.sep, "/")
            if rel.endswith((".gz", ".br")) or rel == "sw.js" or rel.startswith("."):
                continue
            with open(full, "rb") as f:
                data = f.read()
            files[rel] = {"size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
    return files


def read_build(root):
    """The BUILD object of root's sw.js."""
    with open(os.path.join(root, "sw.js"), encoding="utf-8") as f:
        return json.loads(LINE.search(f.read()).group(1))


def write_service_worker(root, build_id, version="test"):
    """Writes root/sw.js from the tree's template, listing root's files as they are now."""
    with open(TEMPLATE, encoding="utf-8") as f:
        text = f.read()
    build = {"version": version, "build": build_id, "files": listed(root)}
    with open(os.path.join(root, "sw.js"), "w", encoding="utf-8") as f:
        f.write(text.replace(MARK, json.dumps(build, separators=(",", ":"), sort_keys=True)))
    for stale in ("sw.js.gz", "sw.js.br"):
        if os.path.exists(os.path.join(root, stale)):
            os.unlink(os.path.join(root, stale))
    return build
