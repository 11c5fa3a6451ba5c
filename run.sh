#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the program in examples/, the
# folder that holds the ground-motion record GM1.TXT.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh build
cd examples
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found: starting the program on a virtual display (xvfb-run)." >&2
  exec xvfb-run -a -s "-screen 0 1600x1000x24" ../build/mdof "$@"
fi
exec ../build/mdof "$@"
