#!/usr/bin/env bash
# Lighthouse (@lhci/cli, pinned in tests/web/package-lock.json) on the browser build's site as
# `tools/play.sh --web` serves it (tools/serve.py, on this machine only), with Debian's Chromium
# and Lighthouse's own phone emulation and throttling: fails unless performance is at least 95,
# accessibility 90 and best practices 95 (tools/lighthouserc.json). Run by hand after
# tools/web.sh; the reports go to build-web/lighthouse/.
#   SHUTTERBID_WEB_SITE   the built site (default build-web/site)
set -euo pipefail
cd "$(dirname "$0")/.."
site="${SHUTTERBID_WEB_SITE:-build-web/site}"
[[ -f "$site/index.html" ]] || { echo "no site in $site (tools/web.sh builds it)" >&2; exit 1; }
urlfile="$(mktemp)"
python3 tools/serve.py "$site" 0 > "$urlfile" &
server=$!
trap 'kill "$server" 2> /dev/null; rm -f "$urlfile"; rm -rf .lighthouseci' EXIT
for _ in $(seq 50); do [[ -s "$urlfile" ]] && break; sleep 0.1; done
url="$(head -1 "$urlfile")"
flags="--headless=new --disable-gpu"
# Chromium's sandbox cannot start as root.
[[ "$(id -u)" -eq 0 ]] && flags="$flags --no-sandbox"
rm -rf build-web/lighthouse
tests/web/node_modules/.bin/lhci autorun --config=tools/lighthouserc.json --collect.url="$url" \
  --collect.settings.chromeFlags="$flags"
for report in build-web/lighthouse/*.json; do
  [[ "$report" == */manifest.json ]] && continue
  node -e 'const r = require(require("path").resolve(process.argv[1]));
    for (const c of Object.values(r.categories)) console.log(`${c.title}: ${Math.round(c.score * 100)}`);' "$report"
done
