#!/usr/bin/env bash
# Sets up and builds Kolta (release), then runs it on the bundled sample model.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup.sh"

build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)"

if [ -x "$build/viewer/Kolta" ]; then
  exec "$build/viewer/Kolta" "$here/samples/sample.kaf"
fi
echo "Kolta: the libraries are built in $build; the viewer program is not part of this build yet."
