#!/usr/bin/env bash
# Starts the viewer program on the X display inside the session bus this script runs in (start it
# with dbus-run-session), drives it through kolta-automation.sh as a container would, watches its
# events, and leaves a picture of the view taken through the interface.
#
#   dbus-run-session -- bash tools/automation_smoke.sh KOLTA MODEL.kaf OUTPUT-FOLDER
set -uo pipefail

kolta=$1 source=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)
auto="$here/kolta-automation.sh"
mkdir -p "$out"
home=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$home"
}
trap cleanup EXIT
# The viewer opens a copy: what it writes beside its model stays in the temporary home.
model="$home/$(basename "$source")"
cp "$source" "$model" || exit 1
failures=0
check() {  # check WHAT EXPECTED ACTUAL: EXPECTED is a fixed text that ACTUAL must contain
  if [[ "$3" == *"$2"* ]]; then echo "ok: $1"; else echo "FAILED: $1: expected '$2' in '$3'"; failures=$((failures + 1)); fi
}

HOME="$home" XDG_DOCUMENTS_DIR= LANG=C "$kolta" --non-interactive >"$home/kolta.log" 2>&1 &
pids+=($!)
if ! "$auto" --wait 120; then
  echo "FAILED: the viewer did not come on the bus"; cat "$home/kolta.log"; exit 1
fi
"$auto" --monitor >"$home/events.txt" 2>&1 &
pids+=($!)
sleep 1

check "Open" "(true,)" "$("$auto" Open "$model")"
check "Src" "$model" "$("$auto" --get Src)"
check "IsShowContextMenu" "<true>" "$("$auto" --get IsShowContextMenu)"
check "GetModelViewList" "16777217,Front;16777218,Back" "$("$auto" GetModelViewList)"
"$auto" SetModelViewByID 16777223 >/dev/null
check "GetModelViewID" "(16777223,)" "$("$auto" GetModelViewID)"
check "GetIDsOfNames" "(130,)" "$("$auto" GetIDsOfNames SetDimensionPoint)"
check "SelectWeld" "MemberNotFound" "$("$auto" SelectWeld 1 2>&1)"
check "ExportBOM" "(true,)" "$("$auto" ExportBOM "$home/bom.xml")"
check "BOM well formed" "" "$(xmllint --noout "$home/bom.xml" 2>&1 && echo)"
check "ExportModes" "<Models" "$("$auto" ExportModes true true false false)"
check "CreateSnap" "(true,)" "$("$auto" CreateSnap "$out/automation-snap.png" png false 0 0)"
check "snapshot written" "automation-snap.png" "$(ls "$out")"
"$auto" FileClose >/dev/null
check "FileClose" "(<''>,)" "$("$auto" --get Src)"
sleep 1
check "OnModelViewExtChanged signal" "IKoltaEvents.OnModelViewExtChanged" "$(cat "$home/events.txt")"

exit $((failures > 0))
