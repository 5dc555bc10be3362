#!/usr/bin/env bash
# Sets up (Debian packages when missing), builds and starts Marrowvane.
# Any arguments go to the application, e.g. --demo for a local demo cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target marrowvane
exec build/app/bin/marrowvane "$@"
