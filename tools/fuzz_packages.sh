#!/usr/bin/env bash
# Fuzzes the Tavrel package reader for a bounded time: the information stream alone and whole
# compound files read from memory.
#   tools/fuzz_packages.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built package_info_fuzzer.
# An input's first byte chooses: even, the rest is an information stream; odd, a compound file.
# The corpus starts from the packages of the tests and information streams written here.
source "$(dirname "$0")/fuzz_common.sh"

le32() {
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) \
    $((($1 >> 24) & 255)))"
}
zeros() { head -c "$1" /dev/zero; }
# The 1136-byte header: the kind at 8, the name (with its zero) at 952.
header() {
  zeros 8
  printf "\\x$(printf %02x "$1")"
  zeros 943
  printf '%s' "$2"
  zeros $((64 - ${#2}))
  zeros 120
}
# The main block with no records.
main_block() { le32 20; zeros 16; }
# An entry: name, type, no first data, a location padded as the format counts.
entry() {
  local name=$1 type=$2 location=$3
  printf '%s' "$name"
  zeros $((64 - ${#name}))
  le32 "$type"
  zeros 20
  le32 0
  le32 ${#location}
  zeros 6
  printf '%s' "$location"
  zeros $((4 + 4 * ((${#location} - 1) / 4) - ${#location}))
}
# A link block with the package's own entry linked to one component per location.
link_block() {
  local body="$corpus/.body" count=$(($# + 1)) i=1
  : >"$body"
  for location in "$@"; do
    { le32 0; le32 0; le32 0; le32 "$i"; } >>"$body"
    i=$((i + 1))
  done
  entry SELF 0 "" >>"$body"
  for location in "$@"; do entry "PART_\$$i" 2 "$location" >>"$body"; done
  le32 $((16 + $(stat -c %s "$body")))
  le32 3
  le32 "$count"
  le32 $#
  cat "$body"
  rm -f "$body"
}

{ printf '\x00'; header 2 "BRACKET_\$2"; main_block; } >"$corpus/part.info"
{ printf '\x00'; header 1 TOP; main_block; link_block "vmsr://lib/bolts/m6" "file:///parts/nut.tprt"; } \
  >"$corpus/assembly.info"
{ printf '\x00'; header 4 SHEET; main_block; link_block "file://a.tsht"; } >"$corpus/sheet.info"
for package in "$here"/viewer/package/tests/fixtures/*.t*; do
  { printf '\x01'; cat "$package"; } >"$corpus/$(basename "$package").ole"
done

# libgsf's own leaks on damaged compound files are not the reader's (tools/lsan_gsf.supp);
# the full stacks through libgsf (no frame pointers there) let the suppression see them.
export LSAN_OPTIONS="suppressions=$here/tools/lsan_gsf.supp:fast_unwind_on_malloc=0"
# Inputs are capped at 64 KiB; a stream is read whole, far below the limit.
fuzz_run "$build" package_info_fuzzer "$seconds" "$corpus" -max_len=65536 -malloc_limit_mb=256 \
  -rss_limit_mb=2048 -timeout=10 "$@"
