#!/usr/bin/env bash
# Installs the dependencies, builds the program, its tools and benchmarks (optimised), and runs the program on the
# sample data set; arguments go to the program (--windowed). The program writes its options, scenario progress,
# save games and logs into $XDG_DATA_HOME/tidewell (~/.local/share/tidewell). Close the window to quit.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

# TW_JOBS: how many compilations (and tests) run at once; default every core this process may use.
jobs="${TW_JOBS:-$(nproc)}"
if [[ ! "$jobs" =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): TW_JOBS must be a positive number, not \"$jobs\"" >&2
    exit 2
fi
bash tools/install-deps.sh

export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
build="$root/build/run"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=ON
cmake --build "$build" -j "$jobs"

exec "$build/game/tidewell" "$@" "$root/sample-data"
