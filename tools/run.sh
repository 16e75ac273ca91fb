#!/usr/bin/env bash
# Sets up and builds Kolta (release). Once the viewer program is part of the build, it is run
# on the model files given, if any; until then the script says what it has built.
#   tools/run.sh [MODEL...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup.sh"

build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)"

if [ -x "$build/viewer/Kolta" ]; then
  exec "$build/viewer/Kolta" "$@"
fi
echo "Kolta: the libraries and the benchmarks are built in $build; the viewer program is not part of this build yet."
