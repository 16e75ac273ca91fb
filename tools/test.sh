#!/usr/bin/env bash
# Sets up, builds everything with AddressSanitizer and UBSan, fuzzes the KAF loader for a
# minute, then runs every test headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup.sh"

build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLTA_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# A minute of fuzzing the KAF loader: a clang build of ModelCore and the two fuzz programs only.
fuzz="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DKOLTA_FUZZ=ON -DKOLTA_TESTS=OFF -DKOLTA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz" --parallel "$(nproc)" --target kaf_load_fuzzer kaf_seed_writer
bash "$here/tools/fuzz_kaf.sh" "$fuzz" 60

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$here/tools/asan.supp"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600
