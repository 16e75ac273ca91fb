#!/usr/bin/env bash
# Fuzzes the scene build of KAF models and the scene's actions for a bounded time.
#   tools/fuzz_kaf_scene.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built kaf_scene_fuzzer and
# kaf_seed_writer. The corpus starts from the seeds the KAF fuzzer starts from (the project's own
# models of every entity kind) and every KAF model of the tree's fixtures and samples.
source "$(dirname "$0")/fuzz_common.sh"

"$build/bin/kaf_seed_writer" "$corpus" >/dev/null
(cd "$here" && git ls-files -z -- '*.kaf' ':!:build*' 2>/dev/null || find . -name '*.kaf' -print0) |
  (cd "$here" && xargs -0 -r cp -t "$corpus" 2>/dev/null) || true

# Coin and fontconfig keep their font caches for the whole process: their leaks at exit are
# those the tests suppress too.
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp"
# Inputs are capped at 64 KiB, which holds the largest seed. The loader bounds its allocations
# by the file (see fuzz_kaf.sh); the scene adds kits, vertex arrays and glyphs in proportion to
# the model, and text sizes are bounded, so that 512 MiB for one allocation and 2 GiB in all are
# far beyond what a sound build of such a file takes. -timeout=10 catches hangs.
fuzz_run "$build" kaf_scene_fuzzer "$seconds" "$corpus" -max_len=65536 -malloc_limit_mb=512 \
  -rss_limit_mb=2048 -timeout=10 "$@"
