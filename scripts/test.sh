#!/usr/bin/env bash
# Checks the formatting, builds everything with warnings as errors and runs every test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Every source file as .clang-format lays it out.
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 | xargs -0 clang-format --dry-run -Werror
# The ci preset: build/, RelWithDebInfo, warnings as errors.
cmake --preset ci >/dev/null
cmake --build --preset ci
ctest --preset ci -j "$(nproc)"
