#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in its window.
# Arguments go to the game (for example --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
tools/build.sh
exec build/shutterbid "$@"
