#!/usr/bin/env bash
# Installs what the open benchmark runs beside Kolta: F3D, Debian's package.
set -euo pipefail
if dpkg-query -W -f='${Status}' f3d 2>/dev/null | grep -q 'install ok installed'; then exit 0; fi
SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends f3d
