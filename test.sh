#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test twice: in the normal
# build and in the AddressSanitizer + UndefinedBehaviorSanitizer build.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
scripts/build.sh build-asan -DMDOF_SANITIZE=ON -DMDOF_BENCH=OFF
export QT_QPA_PLATFORM=offscreen
status=0
ctest --test-dir build --output-on-failure --parallel 2 || status=1
ctest --test-dir build-asan --output-on-failure --parallel 2 || status=1
if [ "$status" -ne 0 ]; then
  echo "Some tests failed." >&2
fi
exit "$status"
