#!/usr/bin/env bash
# Configures and builds into BUILD_DIR (default: build). Extra arguments go to CMake;
# SHUTTERBID_WERROR=ON in the environment makes warnings errors (CI does).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir="${BUILD_DIR:-build}"
werror=()
if [[ -n "${SHUTTERBID_WERROR:-}" ]]; then werror=(-DSHUTTERBID_WERROR="$SHUTTERBID_WERROR"); fi
cmake -S . -B "$build_dir" -G Ninja "${werror[@]}" "$@"
cmake --build "$build_dir"
