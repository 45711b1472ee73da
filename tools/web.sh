#!/usr/bin/env bash
# Builds the browser build into build-web/ and lays out the static site in build-web/site/:
# the page, its script, the module and the content bundle.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$(pwd)"
build_dir="${WEB_BUILD_DIR:-build-web}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$build_dir" -G Ninja -DSHUTTERBID_WEB=ON -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$root/frontends/web/wasm32-wasi.cmake" "$@" > "$log" 2>&1 ||
  { cat "$log" >&2; exit 1; }
cmake --build "$build_dir" -j "${JOBS:-8}"
site="$build_dir/site"
rm -rf "$site"
mkdir -p "$site"
cp frontends/web/static/* "$site/"
cp "$build_dir/shutterbid.wasm" "$site/"
python3 frontends/web/bundle.py content "$site/content.json"
echo "$site"
