#!/usr/bin/env bash
# Fuzzes the user-note XML reader and writer for a bounded time.
#   tools/fuzz_user_notes.sh BUILD_DIR SECONDS [more libFuzzer options]
# BUILD_DIR is a clang build configured with -DKOLTA_FUZZ=ON that has built user_note_fuzzer.
# The corpus starts from the golden note file of the tests, the note files the fuzzer found and a
# few small note files, some of them nested deeper than a note file may be.
source "$(dirname "$0")/fuzz_common.sh"

cp "$here"/scenestore/tests/data/user_note_golden.xml "$here"/scenestore/tests/fixtures/fuzz/*.xml "$corpus/"
cat >"$corpus/two-notes.xml" <<'XML'
<?xml version="1.0" encoding="utf-8" standalone="no" ?>
<KAF><Model><Notes>
<TextNote ID="7" IsParallelScreen="false" IsFix="true" Visible="false"><Color R="0" G="1" B="0"/>
<AnchorPoint>0.5;0.5</AnchorPoint></TextNote>
<TextNote ID="9"><ProjectMatrix> 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1 </ProjectMatrix>
<Leaders><Leader Type="1" IsStubDelta="1"><Terminator Type="2" Width="1" Height="1"><Location X="0" Y="0" Z="0"/>
<Direction X="1" Y="0" Z="0"/></Terminator><Polyline ID="3" Min="0" Max="1"><Point X="0" Y="0" Z="0"/>
<Point X="1" Y="1" Z="0"/></Polyline></Leader></Leaders>
<Attributes><Attribute Key="k" Value="v"/></Attributes></TextNote>
</Notes></Model></KAF>
XML
printf '<KAF><Model><Notes/></Model></KAF>' >"$corpus/empty.xml"
xml_nesting_seeds "$corpus" 80 '<KAF><Model><Notes><TextNote>' '</TextNote></Notes></Model></KAF>'

# Coin and fontconfig keep their font caches for the whole process: their leaks at exit are
# those the tests suppress too; the program's own allocations are still checked.
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp"
# Inputs are capped at 16 KiB; a note file's objects grow with its elements, far below the
# limit. -timeout=10 catches hangs.
fuzz_run "$build" user_note_fuzzer "$seconds" "$corpus" -max_len=16384 -malloc_limit_mb=256 \
  -rss_limit_mb=2048 -timeout=10 "$@"
