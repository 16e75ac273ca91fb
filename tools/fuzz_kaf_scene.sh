#!/usr/bin/env bash
# Fuzzes the scene build of KAF models and the scene's actions for a bounded time.
#   tools/fuzz_kaf_scene.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built kaf_scene_fuzzer and
# kaf_seed_writer. The corpus starts from the seeds the KAF fuzzer starts from (the project's own
# models of every entity kind) and every KAF model of the tree's fixtures and samples.
source "$(dirname "$0")/fuzz_common.sh"

in_test_home "$build/bin/kaf_seed_writer" "$corpus" >/dev/null
(cd "$here" && git ls-files -z -- '*.kaf' ':!:build*' 2>/dev/null || find . -name '*.kaf' -print0) |
  (cd "$here" && xargs -0 -r cp -t "$corpus" 2>/dev/null) || true

# Coin and fontconfig keep their font caches for the whole process: their leaks at exit are
# those the tests suppress too.
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp"
# Inputs are capped at 64 KiB, which holds the largest seed (the sample assembly). The loader
# bounds its allocations by what the file unpacks to (see fuzz_kaf.sh), where an LZMA block may
# grow about 7000-fold, some 450 MB for the largest input: -malloc_limit_mb=512 allows that and
# fails the run on anything larger. The scene adds kits, vertex arrays and glyphs in proportion to
# the model, with text sizes bounded; -rss_limit_mb=2048 catches what adds up beyond, and
# -timeout=10 catches hangs.
fuzz_run "$build" kaf_scene_fuzzer "$seconds" "$corpus" -max_len=65536 -malloc_limit_mb=512 \
  -rss_limit_mb=2048 -timeout=10 "$@"
