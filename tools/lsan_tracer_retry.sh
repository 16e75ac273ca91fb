#!/usr/bin/env bash
# Runs one test program of the sanitizer build. LeakSanitizer stops every thread at exit to scan
# for leaks; now and then its own tracer crashes while doing so ("Tracer caught signal"), after
# the tests passed and before any leak is looked at. Only then the program runs once more; a
# leak report or any other failure stands.
for arg in "$@"; do
  [ "$arg" = "--gtest_list_tests" ] && exec "$@"
done
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$@" 2>&1 | tee "$out"
status=${PIPESTATUS[0]}
if [ "$status" != 0 ] && grep -q "^Tracer caught signal" "$out" &&
  ! grep -q "ERROR: LeakSanitizer: detected memory leaks" "$out"; then
  echo "kolta: the leak checker's tracer crashed at exit; running the program once more"
  "$@"
  status=$?
fi
exit "$status"
