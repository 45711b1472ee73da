#!/usr/bin/env python3
"""Packs the content folder into one JSON object, {"relative/path": "text", ...}, that the page
lays out as /content in the module's file system before the game starts."""
import json
import os
import sys

root, out = sys.argv[1], sys.argv[2]
files = {}
for folder, _, names in os.walk(root):
    for name in sorted(names):
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            files[os.path.relpath(path, root).replace(os.sep, "/")] = f.read()
with open(out, "w", encoding="utf-8") as f:
    json.dump(files, f, ensure_ascii=False, separators=(",", ":"))
