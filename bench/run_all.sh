#!/usr/bin/env bash
# Builds the benchmarks (Release, no tests) and runs every figure with its peers side by side:
#   bench/run_all.sh [--runs N] [--no-4m]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUIRE_TESTS=OFF >/dev/null
targets=(xlsx_cells_bench xls_cells_bench)
if ninja -C build-bench -t targets all | grep -q '^bench/xlsx_peer_writer:'; then targets+=(bench/xlsx_peer_writer); fi
nice ninja -C build-bench -j2 "${targets[@]}" >/dev/null
exec /usr/bin/python3 bench/run_all.py build-bench/bench "$@"
