#!/usr/bin/env bash
# Builds both trees and runs every test: the native unit tests, then the Windows tests under Wine.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
cmake --preset native
cmake --build --preset native
ctest --preset native
cmake --preset windows
cmake --build --preset windows
tools/wine-session ctest --preset windows
