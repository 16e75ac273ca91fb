#!/usr/bin/env bash
# Sets up, checks that every tracked C++ file matches the project's clang-format, then builds
# and tests two configurations with every warning an error: the sanitizer build (Debug with
# AddressSanitizer and UBSan, float-to-integer casts included) and the optimized build users
# run (Release, with the benchmarks). Fuzzes the KAF loader, the STL reader, the user
# notes and the scene build of KAF models for up to half a minute each while the optimized tree
# builds, then runs every test headless in both trees, each once, and fails when the tests left
# anything new or changed in the source tree.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# What the working tree holds beside its commit: the tests must leave it as they found it.
tree_state() {
  git -C "$here" status --porcelain=v1 --untracked-files=all
  git -C "$here" diff HEAD --binary | sha1sum
  (cd "$here" && git ls-files -z --others --exclude-standard | xargs -0 -r sha1sum)
}
# The user's home likewise (the compiler caches that the builds fill aside), taken before
# anything runs: the fuzzers and the test programs alike run in homes of their own.
real_home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}
home_state() {
  [ -d "$real_home" ] || return 0
  find "$real_home" -xdev \( -path "$real_home/.cache" -o -path "$real_home/.ccache" \) -prune -o \
    -printf '%y %s %T@ %P\n' 2>/dev/null | sort
}
tree_before=$(tree_state)
home_before=$(home_state)

bash "$here/tools/setup.sh"
jobs=${KOLTA_JOBS:-$(nproc)}  # KOLTA_JOBS caps the parallel jobs on a shared machine

# Format gate: a tracked .cpp or .h file that clang-format would change fails the run.
git -C "$here" ls-files -z -- '*.cpp' '*.h' | (cd "$here" && xargs -0 clang-format --dry-run --Werror)

debug="$here/build-test"
release="$here/build-rel"
fuzz="$here/build-fuzz"
tsan="$here/build-tsan"
cmake -S "$here" -B "$debug" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLTA_SANITIZE=ON -DKOLTA_BENCH=OFF \
  -DKOLTA_WERROR=ON >/dev/null
# The optimized tree is the Release build tools/run.sh gives users: its warnings are theirs.
cmake -S "$here" -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKOLTA_WERROR=ON >/dev/null
# The fuzz build: clang, the libraries the fuzz programs link (ModelCore; SceneStore for the STL
# mesh kit, the user notes and the scene build; AnimEngine for the animation XML) and the fuzz
# programs only.
CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz" -G Ninja -DKOLTA_FUZZ=ON -DKOLTA_TESTS=OFF -DKOLTA_BENCH=OFF \
  -DKOLTA_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The ThreadSanitizer tree: only the programs whose tests run a worker thread.
cmake -S "$here" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKOLTA_TSAN=ON -DKOLTA_BENCH=OFF \
  -DKOLTA_WERROR=ON >/dev/null
tsan_programs=(SceneExt_tests SceneStore_tests Fetcher_tests ClashCmds_tests)
# The suites of each program that run worker threads (a gtest filter): the clash engine and its
# pair tests on several threads, the STL weld on several threads and its read ahead, the fetcher,
# and the clash command's start and cancel cycles in the running viewer (one viewer test a process).
declare -A tsan_suites=([SceneExt_tests]='ClashEngineTest.*:ClashAction.PairsOnThreads*'
  [SceneStore_tests]='GeometryWeld.*:GeometryStl.ReadAhead*:MainDoc.KafOpen*:MeshLevelFill.*' [Fetcher_tests]='*' [ClashCmds_tests]='ClashCheck.StartAndCancelCycles*')

cmake --build "$debug" --parallel "$jobs"
cmake --build "$tsan" --parallel "$jobs" --target "${tsan_programs[@]}"
cmake --build "$fuzz" --parallel "$jobs" --target kaf_load_fuzzer kaf_seed_writer stl_read_fuzzer \
  user_note_fuzzer anim_xml_fuzzer kaf_scene_fuzzer package_info_fuzzer

# The fuzzers take three cores while the optimized tree builds on the others.
fuzzing() {
  local status=0
  bash "$here/tools/fuzz_kaf.sh" "$fuzz" 30 &
  local kaf=$!
  # The scene build of KAF models on the third core, then the package reader.
  (
    failed=0
    bash "$here/tools/fuzz_kaf_scene.sh" "$fuzz" 20 || failed=1
    bash "$here/tools/fuzz_packages.sh" "$fuzz" 15 || failed=1
    exit $failed
  ) &
  local scene=$!
  # STL, user notes and animation XML share the second core.
  bash "$here/tools/fuzz_stl.sh" "$fuzz" 15 || status=1
  bash "$here/tools/fuzz_user_notes.sh" "$fuzz" 10 || status=1
  bash "$here/tools/fuzz_anim_xml.sh" "$fuzz" 5 || status=1
  wait "$kaf" || status=1
  wait "$scene" || status=1
  return $status
}
fuzzing &
fuzzer=$!
built=0
cmake --build "$release" --parallel "$((jobs > 5 ? jobs - 3 : jobs))" || built=$?
fuzzed=0
wait "$fuzzer" || fuzzed=$?
[ "$built" = 0 ] || exit "$built"
[ "$fuzzed" = 0 ] || exit "$fuzzed"

# Every test program runs in a home of its own (tools/test_env.sh), and so does ctest with
# what it runs beside them. The tests that open viewer windows each start an X screen of their
# own (test_env.sh --display); the others share the one xvfb-run starts around ctest.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:suppressions=$here/tools/asan.supp"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for tree in "$debug" "$release"; do
  echo "tests in $tree"
  (cd "$tree" && "$here/tools/test_env.sh" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
    ctest --output-on-failure --parallel "$jobs" --timeout 600) || status=1
done
# Qt's event queue is not instrumented, so the hand-over of a message through it looks like a race;
# the tests of the message layer's cross-thread path stay with the other two trees.
echo "threaded tests in $tsan"
for program in "${tsan_programs[@]}"; do
  # The programs whose suites open the viewer get a display of their own, Mesa's software
  # rasterizer without a JIT, and the suppressions of the outside libraries' own threads.
  display=()
  if [ "$program" = ClashCmds_tests ]; then
    display=(env GALLIUM_DRIVER=softpipe xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
  fi
  TSAN_OPTIONS="halt_on_error=1 suppressions=$here/tools/tsan.supp" "$here/tools/test_env.sh" "${display[@]}" \
    "$tsan/bin/$program" \
    --gtest_brief=1 --gtest_filter="${tsan_suites[$program]}-*MessageLayer*" || status=1
done
# Tests work on copies in temporary folders: nothing new or changed in the source tree.
tree_after=$(tree_state)
if [ "$tree_after" != "$tree_before" ]; then
  echo "the tests changed the source tree:"
  diff <(echo "$tree_before") <(echo "$tree_after") || true
  status=1
fi
if [ "$(home_state)" != "$home_before" ]; then
  echo "the tests changed the home folder $real_home:"
  diff <(echo "$home_before") <(home_state) || true
  status=1
fi
exit $status
