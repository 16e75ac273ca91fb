#!/usr/bin/env python3
"""Writes includes of SceneStore headers in their root-relative form.

`#include "SoKAF_MeshKit.h"` becomes `#include "geometry/SoKAF_MeshKit.h"`: the header's folder
under scenestore/ comes first, as the library exposes only its root. Includes that already name a
folder are left alone. Runs over the tracked .cpp and .h files (or the files given) and formats
the ones it changed with clang-format, which sorts the includes again.

    python3 tools/scenestore_includes.py [FILE...]
"""
import os
import re
import subprocess
import sys

LAYERS = ("coinext", "core", "doc", "geometry", "pmi")
INCLUDE = re.compile(r'^(\s*#\s*include\s*")([^"/]+)(".*)$')


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                          check=True).stdout.strip()
    os.chdir(root)
    folder_of = {}
    for layer in LAYERS:
        for name in os.listdir(os.path.join("scenestore", layer)):
            if name.endswith(".h"):
                folder_of[name] = layer
    files = sys.argv[1:] or subprocess.run(["git", "ls-files", "*.cpp", "*.h"], capture_output=True,
                                           text=True, check=True).stdout.split()
    changed = []
    for path in files:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        out = []
        for line in lines:
            m = INCLUDE.match(line)
            if m and m.group(2) in folder_of:
                line = m.group(1) + folder_of[m.group(2)] + "/" + m.group(2) + m.group(3)
            out.append(line)
        if out != lines:
            with open(path, "w", encoding="utf-8") as f:
                f.write("\n".join(out))
            changed.append(path)
    if changed:
        subprocess.run(["clang-format", "-i"] + changed, check=True)
    print(f"{len(changed)} files rewritten")


if __name__ == "__main__":
    main()
