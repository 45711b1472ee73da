#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in its window.
# Arguments go to the game (for example --data-dir DIR).
#   tools/play.sh --web [--web-port N]   builds the browser build and serves it on a local port
set -euo pipefail
cd "$(dirname "$0")/.."
web=0
port=8080
args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --web) web=1 ;;
    --web-port)
      [[ $# -ge 2 && "$2" =~ ^[0-9]+$ && "$2" -ge 1 && "$2" -le 65535 ]] || { echo "--web-port takes a port number" >&2; exit 2; }
      web=1
      port="$2"
      shift
      ;;
    *) args+=("$1") ;;
  esac
  shift
done
tools/setup.sh
if [[ $web -eq 1 ]]; then
  site="$(tools/web.sh | tail -1)"
  echo "Serving $site: static files only (each with its precompressed copies), any static host can serve them."
  echo "Shutterbid in the browser: http://127.0.0.1:$port/ (on this machine only)"
  exec python3 tools/serve.py "$site" "$port"
fi
tools/build.sh
exec build/shutterbid "${args[@]}"
