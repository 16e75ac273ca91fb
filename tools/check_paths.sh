#!/usr/bin/env bash
# Every file of the repository that the README or a script under tools/ names must exist:
# a command a user copies from there must not point at nothing. Names with a wildcard must
# match at least one file.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
status=0
for source in README.md tools/*.sh; do
  for name in $(grep -oE '(samples|tools|modelcore|scenestore|common|pmimath|bench|cmake)/[A-Za-z0-9_./*-]*[A-Za-z0-9*]' "$source" | sort -u); do
    if ! compgen -G "$name" >/dev/null; then
      echo "$source names $name, which does not exist" >&2
      status=1
    fi
  done
done
exit $status
