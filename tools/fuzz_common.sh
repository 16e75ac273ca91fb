# Shared by the fuzz scripts, sourced with their own arguments, BUILD_DIR SECONDS [more
# libFuzzer options]: sets here, build and seconds, leaves the libFuzzer options as the
# arguments, and makes an empty corpus folder, removed on exit.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
corpus=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-corpus.XXXXXX")
trap 'rm -rf "$corpus"' EXIT

# Runs a program of the build as every test program runs: with a home and XDG folders of its
# own (tools/test_env.sh), so that what it writes there (the program log of a KAF load, say)
# never reaches the user's.
in_test_home() {
  "$here/tools/test_env.sh" "$@"
}

# Runs one libFuzzer program for a bounded time and reports its figures.
#   fuzz_run BUILD_DIR NAME SECONDS CORPUS [libFuzzer options]
# The run's log and artifacts live in a fresh temporary folder; the function fails when the
# fuzzer reports anything, and keeps the inputs it found in BUILD_DIR/fuzz-artifacts/NAME.
fuzz_run() {
  local build=$1 name=$2 seconds=$3 corpus=$4
  shift 4
  local work status=0
  work=$(mktemp -d "${TMPDIR:-/tmp}/$name.XXXXXX")
  mkdir -p "$work/artifacts"
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    in_test_home "$build/bin/$name" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$@" "$corpus" >"$work/log" 2>&1 || status=$?

  local last execs rate cov ft corp found
  last=$(grep -E '^#[0-9]+' "$work/log" | tail -1 || true)
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log" | tail -1)
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$last")
  echo "$name: ${execs:-?} executions in ${seconds} s (${rate:-?}/s), cov ${cov:-?}, ft ${ft:-?}, corpus ${corp:-?}"

  found=$(find "$work/artifacts" -type f | wc -l)
  if [ "$status" != 0 ] || [ "$found" != 0 ]; then
    mkdir -p "$build/fuzz-artifacts/$name"
    cp "$work"/artifacts/* "$build/fuzz-artifacts/$name/" 2>/dev/null || true
    cp "$work/log" "$build/fuzz-artifacts/$name/fuzz.log"
    grep -m1 -A30 -E 'ERROR: |runtime error|Timeout|out-of-memory|malloc\(' "$work/log" || tail -30 "$work/log"
    echo "$name: failed (status $status); inputs and log in $build/fuzz-artifacts/$name" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$work"
}

# Writes seeds of element nesting that counting tags by their text misreads: tags whose quoted
# values hold ">" or "/>", closing tags inside a comment, a CDATA section, a declaration or a
# character reference before the opening ones, and plain nesting, each LEVELS deep inside the
# format's own envelope.
#   xml_nesting_seeds CORPUS LEVELS BEFORE AFTER
xml_nesting_seeds() {
  local corpus=$1 levels=$2 before=$3 after=$4 i open="" close="" quoted="" shut="" refs=""
  for ((i = 0; i < levels; ++i)); do
    open+="<a>" close+="</a>" quoted+="<a x=\"/>\">" shut+="</a>" refs+="<a>&#x</a>x;"
  done
  printf '%s%s%s%s' "$before" "$open" "$close" "$after" >"$corpus/nest-plain.xml"
  printf '%s%s%s%s' "$before" "$quoted" "$shut" "$after" >"$corpus/nest-quoted.xml"
  printf "%s<!--%s-->%s%s%s" "$before" "$close" "$open" "$close" "$after" >"$corpus/nest-comment.xml"
  printf "%s<![CDATA[%s]]>%s%s%s" "$before" "$close" "$open" "$close" "$after" >"$corpus/nest-cdata.xml"
  printf "<!DOCTYPE a [<!ENTITY e \"%s\">]>%s%s%s%s" "$close" "$before" "$open" "$close" "$after" \
    >"$corpus/nest-doctype.xml"
  printf '%s%s%s%s' "$before" "$refs" "$shut" "$after" >"$corpus/nest-reference.xml"
}
