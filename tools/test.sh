#!/usr/bin/env bash
# Builds and runs the whole test suite, then again under AddressSanitizer and UBSan, then runs
# every fuzz target for a short while (clang, ASan and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Quiet about the suppressions it used: programs the tests run print to stderr, which tests read.
export LSAN_OPTIONS="suppressions=$PWD/tools/lsan.supp:print_suppressions=0"

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  ninja -C "$dir" -j2
  (cd "$dir" && ctest --output-on-failure -j2 --timeout 900)
}

run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "${QUIRE_SKIP_SANITIZERS:-0}" != 1 ]; then
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DQUIRE_SANITIZE=ON
fi
if [ "${QUIRE_SKIP_FUZZ:-0}" != 1 ]; then
  QUIRE_FUZZ_JOBS=2 tools/fuzz.sh all "${QUIRE_FUZZ_SECONDS:-30}"
fi
