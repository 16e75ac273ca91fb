#!/usr/bin/env bash
# Fails when an object file of the program's libraries, plug-ins or tools converts between wide
# text and std::filesystem::path through the standard library: those conversions go through the
# C++ locale ("C" in the programs) and throw on any non-ASCII name. Mox_Platform::WStringToPath
# and PathToWString are the way. Test programs and their support are not looked at.
#   bash check_path_conversions.sh BUILD_DIR [NM]
set -uo pipefail
build=$1 nm=${2:-nm}
mapfile -d '' objects < <(find "$build" -name '*.cpp.o' -print0 |
  grep -zvE '/CMakeFiles/[^/]*_test[^/]*\.dir/|/tests/|/CMakeFiles/CmdTest|/ViewerTestModule')
if [ "${#objects[@]}" -eq 0 ]; then
  echo "no object files in $build"
  exit 1
fi
faults=$(printf '%s\0' "${objects[@]}" | xargs -0 -n 64 "$nm" -C -A --defined-only 2>/dev/null |
  grep -E 'path::_S_convert<wchar_t>|path::_S_str_convert<wchar_t|std::codecvt<wchar_t, char' |
  cut -d: -f1 | sort -u)
if [ -n "$faults" ]; then
  echo "wide paths converted through the locale (use Mox_Platform::WStringToPath / PathToWString):"
  echo "${faults//$build\//  }"
  exit 1
fi
echo "${#objects[@]} object files, no wide path converted through the locale"
