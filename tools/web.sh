#!/usr/bin/env bash
# Builds the browser build into build-web/ and lays out the static site in build-web/site/:
# the page, its scripts, the web app manifest and its icons (painted from the game's pictures by
# the native build's shutterbid-icon, in NATIVE_BUILD_DIR, default build/), the module and the
# content bundle; then the service worker that keeps the site for offline play, and the
# precompressed copies of every file (frontends/web/site.mjs).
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

native="${NATIVE_BUILD_DIR:-build}"
if [[ ! -f "$native/build.ninja" ]]; then
  cmake -S . -B "$native" -G Ninja "${launcher[@]}" > "$log" 2>&1 || { cat "$log" >&2; exit 1; }
fi
cmake --build "$native" --target shutterbid-icon -j "${JOBS:-8}" > "$log" 2>&1 || { cat "$log" >&2; exit 1; }
mkdir -p "$site/icons"
icon() { "$native/shutterbid-icon" content "$@"; }
icon ui/shutter 192 "$site/icons/icon-192.png"
icon ui/shutter 512 "$site/icons/icon-512.png"
icon ui/shutter 512 "$site/icons/maskable-512.png" "#1c2733"
node frontends/web/site.mjs "$site"
echo "$site"
