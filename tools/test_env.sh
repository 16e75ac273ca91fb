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
# Mesa's llvmpipe draws on the calling thread: without its rasterizer threads (one per core in
# every test process) the parallel tests do not crowd the machine, and the leak checker, which
# stops every thread at exit, has none of them to stop.
LP_NUM_THREADS=0 HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share \
  XDG_STATE_HOME=$home/.local/state XDG_RUNTIME_DIR=$home/runtime "$@"
