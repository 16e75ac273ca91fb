#!/usr/bin/env bash
# Every file of the repository that the README, a page under docs/ or a script under tools/
# names must exist:
# a command a user copies from there must not point at nothing. Names with a wildcard must
# match at least one file.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
status=0
folders='samples|tools|modelcore|scenestore|common|pmimath|bench|cmake|sceneext|platform|config|viewer|plugins'
folders+='|cmdframework|animengine|animplayback|hostbridge|fetcher|shellext|converter|testsupport|docs'
for source in README.md docs/*.md tools/*.sh; do
  # A folder's name at the start of a path, not inside one (share/doc/kolta is an install path).
  for name in $(grep -oE "(^|[^A-Za-z0-9_./-])($folders)/[A-Za-z0-9_./*-]*[A-Za-z0-9*]" "$source" |
                sed -E 's/^[^A-Za-z]//' | sort -u); do
    if ! compgen -G "$name" >/dev/null; then
      echo "$source names $name, which does not exist" >&2
      status=1
    fi
  done
done
exit $status
