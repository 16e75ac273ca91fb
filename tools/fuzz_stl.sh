#!/usr/bin/env bash
# Fuzzes STL reading, binary and text, for a bounded time.
#   tools/fuzz_stl.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built stl_read_fuzzer.
# The corpus starts from a few small meshes of both kinds and the STL test fixtures.
source "$(dirname "$0")/fuzz_common.sh"
cp "$here"/scenestore/tests/fixtures/*.stl "$here"/scenestore/tests/fixtures/fuzz/*.stl "$corpus/"
# A tetrahedron as text and as a binary file.
python3 - "$corpus" <<'PY'
import struct, sys
c = [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)]
facets = [(0, 2, 1), (0, 1, 3), (0, 3, 2), (1, 2, 3)]
text = "solid tetra\n"
binary = bytearray(b"tetra".ljust(80, b" ")) + struct.pack("<I", len(facets))
for f in facets:
    text += " facet normal 0 0 0\n  outer loop\n"
    binary += struct.pack("<3f", 0, 0, 0)
    for i in f:
        text += "   vertex %g %g %g\n" % c[i]
        binary += struct.pack("<3f", *c[i])
    text += "  endloop\n endfacet\n"
    binary += b"\0\0"
text += "endsolid tetra\n"
open(sys.argv[1] + "/tetra.stl", "w").write(text)
open(sys.argv[1] + "/tetra-binary.stl", "wb").write(binary)
PY

# Inputs are capped at 16 KiB; the reader allocates in proportion to the file (its facet
# tables) plus a fixed table of recent vertices, far below the limit. A hang in the welder
# shows as a timeout: a 16 KiB file reads in well under a millisecond.
fuzz_run "$build" stl_read_fuzzer "$seconds" "$corpus" -max_len=16384 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -timeout=10 "$@"
