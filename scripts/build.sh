#!/usr/bin/env bash
# Configures (once) and builds one build tree, incrementally.
#   scripts/build.sh build                      the program, tests and benchmarks
#   scripts/build.sh build-asan -DMDOF_SANITIZE=ON
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$1"; shift
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$dir" --parallel
