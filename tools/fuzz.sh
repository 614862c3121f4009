#!/usr/bin/env bash
# Runs the libFuzzer targets of tests/fuzz, built with clang, ASan and UBSan in build-fuzz.
#
#   tools/fuzz.sh TARGET SECONDS   one target (fuzz_TARGET) for SECONDS
#   tools/fuzz.sh all SECONDS      every target for SECONDS each, QUIRE_FUZZ_JOBS at a time (default 1)
#   tools/fuzz.sh list             the targets
#   tools/fuzz.sh totals           executions so far per target, summed over the ledger
#
# QUIRE_FUZZ_BIN=DIR runs the fuzz_TARGET executables found in DIR and builds nothing: a copy of
# the executables keeps fuzzing while the sources change. QUIRE_FUZZ_TIMEOUT sets the seconds
# one input may take (default 10; raise it when the fuzzer shares the machine with a build).
#
# Each target starts from its working corpus (build-fuzz/corpus/TARGET, kept between runs), the
# seeds that fuzz_seeds writes (books made through our own API, and ../shared/corpus when
# present) and the inputs kept in tests/data/fuzz/TARGET. Crashes, leaks, timeouts (-timeout)
# and runaway memory (-rss_limit_mb) are findings: libFuzzer writes the input to
# build-fuzz/findings/TARGET/ and the log stays in build-fuzz/logs/TARGET.log. The exit status
# is 1 when any run found something. Every run adds a line to build-fuzz/ledger.tsv (time,
# commit, target, seconds, executions, exec/s, coverage, features, result, sanitizers).
#
# A build configured with -DQUIRE_FUZZ_SANITIZERS=undefined runs about twice as fast without ASan;
# point QUIRE_FUZZ_BUILD at it (its corpus, seeds and findings may be links to build-fuzz's).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${QUIRE_FUZZ_BUILD:-$root/build-fuzz}
shared=$root/../shared/corpus
targets=(compound_file record_reader xls_book drawing zip xml xlsx_book
         formula_compiler formula_printer number_format cell_address)

usage() {
  echo "usage: tools/fuzz.sh TARGET|all SECONDS   (targets: ${targets[*]})" >&2
  exit 2
}

# Dictionary and longest input of each target; "" leaves the choice to libFuzzer.
dictionary_of() {
  case $1 in
    compound_file | record_reader | xls_book | drawing) echo "$root/tests/fuzz/dict/xls.dict" ;;
    zip) echo "$root/tests/fuzz/dict/zip.dict" ;;
    xml) echo "$root/tests/fuzz/dict/xml.dict" ;;
    xlsx_book)
      cat "$root/tests/fuzz/dict/zip.dict" "$root/tests/fuzz/dict/xml.dict" >"$build/dict-xlsx_book.dict"
      echo "$build/dict-xlsx_book.dict" ;;
    formula_compiler) echo "$root/tests/fuzz/dict/formula.dict" ;;
    number_format) echo "$root/tests/fuzz/dict/number_format.dict" ;;
    *) echo "" ;;
  esac
}
max_len_of() {
  case $1 in
    formula_compiler | formula_printer) echo 1024 ;;
    number_format) echo 300 ;;
    cell_address) echo 64 ;;
    *) echo "" ;;
  esac
}

build_targets() {
  [ -n "${QUIRE_FUZZ_BIN:-}" ] && return 0
  if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DQUIRE_FUZZ=ON -DQUIRE_TESTS=OFF >/dev/null
  fi
  ninja -C "$build" -j2 fuzz_seeds "$@"
  # Seeds again whenever their program changed.
  if [ ! -f "$build/seeds/.stamp" ] || [ "$build/tests/fuzz/fuzz_seeds" -nt "$build/seeds/.stamp" ]; then
    rm -rf "$build/seeds"
    local corpus=()
    [ -d "$shared" ] && corpus=("$shared")
    # The seeds program measures text with fontconfig, which keeps its configuration to the end.
    LSAN_OPTIONS=suppressions=$root/tools/lsan.supp \
      "$build/tests/fuzz/fuzz_seeds" "$build/seeds" "${corpus[@]}" >"$build/seeds.log" 2>&1 ||
      { cat "$build/seeds.log" >&2; exit 1; }
    touch "$build/seeds/.stamp"
  fi
}

# Runs one target; prints one summary line, and the report of a finding.
run_target() {
  local target=$1 seconds=$2
  local log=$build/logs/$target.log findings=$build/findings/$target/
  mkdir -p "$build/corpus/$target" "$build/seeds/$target" "$findings" "$build/logs"
  local program=${QUIRE_FUZZ_BIN:-$build/tests/fuzz}/fuzz_$target
  local options=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout="${QUIRE_FUZZ_TIMEOUT:-10}"
                 -print_final_stats=1
                 -artifact_prefix="$findings")
  local dict max_len
  dict=$(dictionary_of "$target")
  max_len=$(max_len_of "$target")
  [ -n "$dict" ] && options+=(-dict="$dict")
  [ -n "$max_len" ] && options+=(-max_len="$max_len")
  local inputs=("$build/corpus/$target" "$build/seeds/$target")
  [ -d "$root/tests/data/fuzz/$target" ] && inputs+=("$root/tests/data/fuzz/$target")

  local before status=0
  before=$(ls "$findings" | wc -l)
  # Our own sanitizer options whatever the caller's: an absurd allocation request is a finding too.
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tools/lsan.supp \
    "$program" "${options[@]}" "${inputs[@]}" >"$log" 2>&1 || status=$?

  local done_line executions speed rss
  done_line=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$log" | tail -n 1 || true)
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  rss=$(sed -n 's/^stat::peak_rss_mb: *//p' "$log")
  local cov ft corpus
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")
  corpus=$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$done_line")
  local sanitizers=asan+ubsan
  grep -q __asan_report_load "$program" || sanitizers=ubsan
  local result=ok
  if [ "$status" -eq 72 ] && [ "$(ls "$findings" | wc -l)" -eq "$before" ]; then
    result=interrupted  # stopped from outside (libFuzzer's exit code for a signal), nothing found
  elif [ "$status" -ne 0 ] || [ "$(ls "$findings" | wc -l)" -ne "$before" ]; then
    result="FINDING (exit $status): $(ls -t "$findings" | head -n 1 | sed "s|^|$findings|")"
  fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" \
    "$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo ?)" "$target" "$seconds" "${executions:-0}" \
    "${speed:-?}" "${cov:-?}" "${ft:-?}" "${result%%:*}" "$sanitizers" >>"$build/ledger.tsv"
  printf '%-17s %10s execs %7s exec/s  cov %6s  ft %7s  corp %-12s rss %5s MB  %s\n' "$target" \
    "${executions:-?}" "${speed:-?}" "${cov:-?}" "${ft:-?}" "${corpus:-?}" "${rss:-?}" "$result"
  if [ "$result" != ok ] && [ "$result" != interrupted ]; then
    grep -E -A 40 '^==[0-9]+==ERROR|runtime error|^==[0-9]+== ERROR: libFuzzer|fuzz invariant broken' "$log" |
      head -n 60 | sed 's/^/    /'
    return 1
  fi
}

[ $# -ge 1 ] || usage
if [ "$1" = list ]; then
  printf '%s\n' "${targets[@]}"
  exit 0
fi
if [ "$1" = totals ]; then
  [ -f "$build/ledger.tsv" ] || { echo "no runs recorded in $build/ledger.tsv" >&2; exit 1; }
  awk -F '\t' '{ runs[$3]++; execs[$3] += $5; secs[$3] += $4; if ($9 != "ok" && $9 != "interrupted") found[$3]++
                 if ($10 == "ubsan") plain[$3] += $5 }
    END { for (t in runs) printf "%-17s %4d runs %12d execs (%d without ASan) %8d s  %d with findings\n", t,
          runs[t], execs[t], plain[t], secs[t], found[t] }' "$build/ledger.tsv" | sort
  exit 0
fi
[ $# -eq 2 ] && [[ $2 =~ ^[0-9]+$ ]] || usage

if [ "$1" = all ]; then
  build_targets fuzz_all
  jobs=${QUIRE_FUZZ_JOBS:-1}
  failed=$build/logs/failed
  mkdir -p "$build/logs"
  rm -f "$failed"
  # With several jobs, each line is printed as its run ends.
  for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
      sleep 1
    done
    { run_target "$target" "$2" || touch "$failed"; } &
  done
  wait
  if [ -f "$failed" ]; then
    exit 1
  fi
  exit 0
fi

[[ " ${targets[*]} " == *" $1 "* ]] || usage
build_targets "fuzz_$1"
run_target "$1" "$2"
