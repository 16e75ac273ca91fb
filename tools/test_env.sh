#!/usr/bin/env bash
# Runs one test program with a home and XDG folders of its own, removed afterwards: no test
# reads or writes the user's folders, and no two test processes meet in theirs.
#
#   test_env.sh [--display] PROGRAM [ARGS...]
#
# With --display the program gets an X screen of its own (a private Xvfb): tests that move the
# pointer, take the focus, stack windows or grab the screen run beside each other.
set -u
own_display=0
if [ "${1:-}" = --display ]; then
  own_display=1
  shift
fi
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
home=$(mktemp -d "${TMPDIR:-/tmp}/kolta-home.XXXXXX") || exit 1
cleanup() {
  # Closing the keeper's pipe ends the X server; its output ends with it.
  if [ -n "${alive:-}" ]; then
    exec {alive}>&-
    while read -r -u "$screen" _; do :; done
  fi
  rm -rf "$home"
}
trap cleanup EXIT
mkdir -p "$home/.config" "$home/.cache" "$home/.local/share" "$home/.local/state"
mkdir -m 700 "$home/runtime"
if [ "$own_display" = 1 ]; then
  # Xvfb takes the first free display number and writes it once it accepts clients. On a timeout
  # ctest kills the emulator's whole process tree with SIGKILL, so the server runs under a keeper
  # outside that tree, which ends it with SIGTERM (it removes its lock file and socket then) once
  # this script has ended and so closed the keeper's pipe.
  mkfifo "$home/display" "$home/alive" || exit 1
  setsid -f bash -c 'Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$1" 2>"$2" &
    read -r _ <"$3"
    kill $!
    wait $!' keeper "$home/display" "$home/xvfb.log" "$home/alive" </dev/null >/dev/null 2>&1
  exec {screen}<"$home/display" {alive}>"$home/alive"
  number=
  read -r -u "$screen" number
  if [ -z "$number" ]; then
    echo "test_env.sh: Xvfb did not start:" >&2
    cat "$home/xvfb.log" >&2
    exit 1
  fi
  export DISPLAY=:$number
fi
# The desktop's session bus neither: a test that needs one runs its own. Without an address
# libdbus would launch a bus through the X display, forking the threaded test process (a fork
# that can hang in the sanitizers' allocator); an address where no bus answers fails at once.
unset XDG_DOCUMENTS_DIR XDG_DESKTOP_DIR XDG_DOWNLOAD_DIR
export DBUS_SESSION_BUS_ADDRESS=unix:path=$home/no-session-bus
# AddressSanitizer keeps no ranges of its own for the dynamic thread-local blocks: now and then it
# records one with a wild address for a module loaded at run time, and the leak checker's tracer
# crashes reading it at exit ("Tracer caught signal 11"). Those blocks are still scanned, as
# the heap blocks glibc allocates them in.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}intercept_tls_get_addr=0"
# Mesa's llvmpipe draws on the calling thread (its rasterizer threads, one per core in every test
# process, would crowd the machine the parallel tests share), and keeps no shader cache: nothing
# of Mesa's in the test's home, and no cache thread.
export MESA_SHADER_CACHE_DISABLE=true LP_NUM_THREADS=0 HOME=$home XDG_CONFIG_HOME=$home/.config \
  XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share XDG_STATE_HOME=$home/.local/state \
  XDG_RUNTIME_DIR=$home/runtime
if [ "$own_display" = 1 ]; then
  "$@" {screen}<&- {alive}>&-
else
  "$@"
fi
