#!/usr/bin/env bash
# Fuzzes STL reading, binary and text, for a bounded time.
#   tools/fuzz_stl.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built stl_read_fuzzer.
# The corpus starts from a few small meshes of both kinds and the STL test fixtures.
source "$(dirname "$0")/fuzz_common.sh"

cp "$here"/scenestore/tests/fixtures/*.stl "$here"/scenestore/tests/fixtures/fuzz/*.stl "$corpus/"
# A tetrahedron as text and as a binary file (little-endian floats: 0 and 1 are 00000000 and
# 0000803f).
cat >"$corpus/tetra.stl" <<'STL'
solid tetra
 facet normal 0 0 0
  outer loop
   vertex 0 0 0
   vertex 0 1 0
   vertex 1 0 0
  endloop
 endfacet
 facet normal 0 0 0
  outer loop
   vertex 0 0 0
   vertex 1 0 0
   vertex 0 0 1
  endloop
 endfacet
 facet normal 0 0 0
  outer loop
   vertex 0 0 0
   vertex 0 0 1
   vertex 0 1 0
  endloop
 endfacet
 facet normal 0 0 0
  outer loop
   vertex 1 0 0
   vertex 0 1 0
   vertex 0 0 1
  endloop
 endfacet
endsolid tetra
STL
{
  printf 'tetra%75s' ''
  printf '\x04\x00\x00\x00'
  o='\x00\x00\x00\x00' l='\x00\x00\x80\x3f'
  for corners in "$o$o$o $o$l$o $l$o$o" "$o$o$o $l$o$o $o$o$l" "$o$o$o $o$o$l $o$l$o" "$l$o$o $o$l$o $o$o$l"; do
    printf "$o$o$o${corners// /}"'\x00\x00'
  done
} >"$corpus/tetra-binary.stl"

# Inputs are capped at 16 KiB; the reader allocates in proportion to the file (its facet
# tables) plus a fixed table of recent vertices, far below the limit. A hang in the welder
# shows as a timeout: a 16 KiB file reads in well under a millisecond.
fuzz_run "$build" stl_read_fuzzer "$seconds" "$corpus" -max_len=16384 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -timeout=10 "$@"
