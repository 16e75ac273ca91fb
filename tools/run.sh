#!/usr/bin/env bash
# Sets up and builds Kolta (release), then starts the viewer on the model files given, or on
# the bundled sample model (samples/bracket-assembly.kaf). Without a display the viewer runs
# under Xvfb, writes a screenshot once the model is drawn, says where it is, and ends.
#   tools/run.sh [MODEL]
# KOLTA_JOBS sets the number of build jobs (default: all processors).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/tools/setup.sh"

build="$here/build"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "${KOLTA_JOBS:-$(nproc)}"

kolta="$build/bin/Kolta"
if [ $# -eq 0 ]; then set -- "$here/samples/bracket-assembly.kaf"; fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$kolta" "$@"
fi
shot="$build/kolta-screenshot.png"
echo "run: no display; starting Kolta under Xvfb for a screenshot"
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$kolta" --screenshot "$shot" "$@"
echo "run: the screenshot of the viewer is $shot"
