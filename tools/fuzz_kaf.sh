#!/usr/bin/env bash
# Fuzzes KAF document loading for a bounded time.
#   tools/fuzz_kaf.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built kaf_load_fuzzer
# and kaf_seed_writer. The corpus starts from the seeds the project writes itself and the
# test fixtures, in a fresh temporary folder. Fails when the fuzzer reports anything; the
# inputs it found are kept in BUILD_DIR/fuzz-artifacts.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2

bin="$build/bin"
work=$(mktemp -d "${TMPDIR:-/tmp}/kaf-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/artifacts"

"$bin/kaf_seed_writer" "$work/corpus" >/dev/null
find "$here/modelcore/tests/fixtures" -type f -size -16k -exec cp -t "$work/corpus" {} + 2>/dev/null || true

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
export ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
"$bin/kaf_load_fuzzer" -max_len=16384 -malloc_limit_mb=64 -rss_limit_mb=2048 -timeout=10 \
  -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@" \
  "$work/corpus" >"$work/log" 2>&1 || status=$?

last=$(grep -E '^#[0-9]+' "$work/log" | tail -1 || true)
execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
echo "fuzz: ${execs:-?} executions in ${seconds} s (${rate:-?}/s), cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"

found=$(find "$work/artifacts" -type f | wc -l)
if [ "$status" != 0 ] || [ "$found" != 0 ]; then
  mkdir -p "$build/fuzz-artifacts"
  cp "$work"/artifacts/* "$build/fuzz-artifacts/" 2>/dev/null || true
  cp "$work/log" "$build/fuzz-artifacts/fuzz.log"
  grep -m1 -A30 -E 'ERROR: |runtime error|Timeout|out-of-memory|malloc\(' "$work/log" || tail -30 "$work/log"
  echo "fuzz: failed (status $status); inputs and log in $build/fuzz-artifacts" >&2
  exit 1
fi
