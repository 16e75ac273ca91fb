#!/usr/bin/env bash
# Runs one test program with a home and XDG folders of its own, removed afterwards: no test
# reads or writes the user's folders, and no two test processes meet in theirs.
set -u
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
home=$(mktemp -d "${TMPDIR:-/tmp}/kolta-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state"
mkdir -m 700 "$home/runtime"
# The desktop's session bus neither: a test that needs one runs its own.
unset XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR XDG_DOWNLOAD_DIR DBUS_SESSION_BUS_ADDRESS
# AddressSanitizer keeps no ranges of its own for the dynamic thread-local blocks: now and then it
# records one with a wild address for a module loaded at run time, and the leak checker's tracer
# crashes reading it at exit ("Tracer caught signal 11"). Those blocks are still scanned, as
# the heap blocks glibc allocates them in.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
# Mesa's llvmpipe draws on the calling thread (its rasterizer threads, one per core in every test
# process, would crowd the machine the parallel tests share), and keeps no shader cache: nothing
# of Mesa's in the test's home, and no cache thread.
MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0 HOME=$home XDG_CONFIG_HOME=$home/.config \
  XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state \
  XDG_RUNTIME_DIR=$home/runtime "$@"
