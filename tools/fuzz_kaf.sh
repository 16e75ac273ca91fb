#!/usr/bin/env bash
# Fuzzes KAF document loading for a bounded time.
#   tools/fuzz_kaf.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built kaf_load_fuzzer
# and kaf_seed_writer. The corpus starts from the seeds the project writes itself and the
# test fixtures, in a fresh temporary folder. Fails when the fuzzer reports anything; the
# inputs it found are kept in BUILD_DIR/fuzz-artifacts/kaf_load_fuzzer.
source "$(dirname "$0")/fuzz_common.sh"

in_test_home "$build/bin/kaf_seed_writer" "$corpus" >/dev/null
find "$here/modelcore/tests/fixtures" -type f -size -16k -exec cp -t "$corpus" {} + 2>/dev/null || true

# Allocation bound. Inputs are capped at 16 KiB (-max_len); the seeds are a few KiB each.
# Every record, array and count the loader allocates for is checked against the bytes left
# in the file or in the unpacked block, so no single allocation exceeds the bytes the file
# holds once unpacked, plus a constant. A plain file holds its own size; LZ4 unpacks at most
# 255 bytes per packed byte (4 MiB for the largest input). -malloc_limit_mb=64 (4096 times
# the largest input) therefore fails the run on any allocation that a size or count taken
# from the file without a check could cause. LZMA is the one exception the format allows:
# its stream itself can expand about 7000-fold, and the unpacked block grows only with
# what the stream really yields. -rss_limit_mb=2048 catches many smaller allocations that
# add up the same way, and -timeout=10 catches hangs.
fuzz_run "$build" kaf_load_fuzzer "$seconds" "$corpus" -max_len=16384 -malloc_limit_mb=64 \
  -rss_limit_mb=2048 -timeout=10 "$@"
