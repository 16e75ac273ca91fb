#!/usr/bin/env bash
# Fuzzes the animation XML reader and writer for a bounded time.
#   tools/fuzz_anim_xml.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built anim_xml_fuzzer.
# The corpus starts from the example of animengine/FORMAT.md and a few small animations.
source "$(dirname "$0")/fuzz_common.sh"

sed -n '/^```xml$/,/^```$/p' "$here/animengine/FORMAT.md" | sed '1d;$d' >"$corpus/format-example.xml"
[ -s "$corpus/format-example.xml" ] || { echo "no example in animengine/FORMAT.md" >&2; exit 1; }
cat >"$corpus/two-behaviors.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<KoltaAnimation format="1" version="2.354" build="1153" current="1">
<Behavior name="a" ticksPerSecond="10"><Animation name="f" target="FOLDER:f" ticks="">
<Animation name="c" target="PLCID:1\2" ticks="0 5"><Interpolator type="Color"><Key v="1 0 0"/>
<Key v="0 1 0"/></Interpolator></Animation></Animation></Behavior>
<Behavior name="b" ticksPerSecond="25" loop="1"/>
</KoltaAnimation>
XML
printf '<KoltaAnimation format="1"/>' >"$corpus/empty.xml"
xml_nesting_seeds "$corpus" 80 '<KoltaAnimation format="1"><Behavior name="a">' '</Behavior></KoltaAnimation>'

# Inputs are capped at 16 KiB; -timeout=10 catches hangs.
fuzz_run "$build" anim_xml_fuzzer "$seconds" "$corpus" -max_len=16384 -malloc_limit_mb=256 \
  -rss_limit_mb=2048 -timeout=10 "$@"
