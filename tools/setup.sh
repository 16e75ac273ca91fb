#!/usr/bin/env bash
# Installs the Debian packages that Kolta builds, tests and runs with; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev
  liblz4-dev lzma-dev liblzma-dev
  libtinyxml-dev libgl-dev
  libcoin-dev libsimage-dev
  # Qt 5 for the user interface, the message layer and the tests' offscreen GL context;
  # SoQt for the 3-D viewer.
  qtbase5-dev libsoqt520-dev
  # Qt's own texts (standard buttons, the file dialog) for the Chinese interface.
  qttranslations5-l10n
  # Ribbon icons: the desktop icon theme for generic actions, the SVG plug-in for the own icons.
  breeze-icon-theme libqt5svg5
  libcgal-dev libgmp-dev libmpfr-dev
  # Scene texts: Coin opens FreeType and fontconfig at run time; Latin and Chinese fonts.
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-wqy-microhei
  xvfb xauth
  # Tests that drive the viewer with real pointer input through the X server.
  xdotool
  # The document-management calls' tests run a private session bus.
  dbus-daemon
  # The automation's tests and its command-line client: gdbus, and xmllint for the XML exports.
  libglib2.0-bin libxml2-utils
  # Configuration messages and the settings files.
  libprotobuf-dev libprotoc-dev protobuf-compiler
  # The animation library: video output through FFmpeg.
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # The video export test reads the written AVI back with ffprobe and ffmpeg.
  ffmpeg
  # The loader's fuzz test: clang with libFuzzer, and llvm-symbolizer for its reports.
  clang libclang-rt-14-dev llvm
  # The format gate of the test command.
  clang-format
  # Real STL models (OCCT's sample data) that the scene tests open and draw.
  occt-misc
  # The save tests read the exported STL files back through a second reader.
  libassimp-dev
  # The install of the KAF type and the properties entry: the MIME and application caches, and
  # xdg-mime (with the MIME reader it asks outside a desktop session) for the install test.
  shared-mime-info desktop-file-utils xdg-utils libfile-mimeinfo-perl
  # The converter engine: STEP and IGES through Open CASCADE's translators and XCAF documents,
  # meshed with BRepMesh (normals from the surfaces through the presentation toolkit).
  libocct-data-exchange-dev libocct-modeling-algorithms-dev libocct-modeling-data-dev
  libocct-foundation-dev libocct-ocaf-dev libocct-visualization-dev
  # Tavrel packages (.tprt, .tasm): OLE compound files read through libgsf.
  libgsf-1-dev
)
# Benchmarks compare against these readers and against FCL's clash detection (F3D: bench/open/setup.sh).
bench_packages=(libfcl-dev libocct-data-exchange-dev libocct-foundation-dev libocct-modeling-data-dev)

want=("${packages[@]}")
if [ "${KOLTA_WITH_BENCH:-1}" = 1 ]; then want+=("${bench_packages[@]}"); fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
