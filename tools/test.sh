#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the native suites (ctest), then the
# browser build played in a real, headless Chromium (tests/web). Nothing is skipped: when the
# browser test cannot run (no browser, no build), it fails.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
site="$(tools/web.sh | tail -1)"
SHUTTERBID_WEB_SITE="$site" SHUTTERBID="$(pwd)/${BUILD_DIR:-build}/shutterbid" node --test --test-concurrency=1 tests/web/*.test.mjs
