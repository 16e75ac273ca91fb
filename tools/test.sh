#!/usr/bin/env bash
# Sets up, checks that every tracked C++ file matches the project's clang-format, builds
# everything with AddressSanitizer and UBSan and every warning an error, fuzzes the KAF loader
# for a minute, then runs every test headless.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup.sh"

# Format gate: a tracked .cpp or .h file that clang-format would change fails the run.
git -C "$here" ls-files -z -- '*.cpp' '*.h' | (cd "$here" && xargs -0 clang-format --dry-run --Werror)

build="$here/build-test"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLTA_SANITIZE=ON -DKOLTA_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# A minute of fuzzing the KAF loader: a clang build of ModelCore and the two fuzz programs only.
fuzz="$here/build-fuzz"
CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DKOLTA_FUZZ=ON -DKOLTA_TESTS=OFF -DKOLTA_BENCH=OFF \
  -DKOLTA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$fuzz" --parallel "$(nproc)" --target kaf_load_fuzzer kaf_seed_writer
bash "$here/tools/fuzz_kaf.sh" "$fuzz" 60

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$build"
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --parallel "$(nproc)" --timeout 600
