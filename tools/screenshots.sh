#!/usr/bin/env bash
# Screenshots of the game's screens, drawn by the window without a display:
#   tools/screenshots.sh OUTDIR
# Writes OUTDIR/01-main-menu.png ... 07-pawn-shop-offer.png. Each tour starts from a fresh data
# folder. Steps use `try`, so a screen whose controls do not exist yet shows what the game has
# there now (an empty frame for a scene not built yet) instead of stopping the tour.
# SHUTTERBID=path/to/shutterbid picks the program (default: build/shutterbid).
set -euo pipefail

if [[ $# -ne 1 ]]; then
  echo "usage: $0 OUTDIR" >&2
  exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${SHUTTERBID:-$root/build/shutterbid}"
out="$1"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# tour NAME START: runs the script on standard input from --start START in a fresh data folder.
tour() {
  local name="$1" start="$2"
  mkdir -p "$work/$name" "$work/cache"
  ln -sfn "$work/cache" "$work/$name/cache"  # the spoken clips are made once for every tour
  cat > "$work/$name.script"
  if ! "$bin" --data-dir "$work/$name" --seed 7 --start "$start" --script "$work/$name.script" \
      > "$work/$name.out" 2> "$work/$name.err"; then
    echo "tour $name stopped: $(grep -h '^error:' "$work/$name.out" | head -1)" >&2
  fi
  grep -h 'try ' "$work/$name.err" | sed 's/^\[warning\] //' | sort | uniq -c | sed "s/^/$name: /" >&2 || true
}

# A bid that can be paid all the way: plenty of money, tutorial hints already seen.
prelude="setpref TotalAmount 500000
setpref GameFirstTimePlay 1
setpref IsFirstTime 1"

tour menu MainMenu <<SCRIPT
$prelude
wait 1.5
screenshot $out/01-main-menu.png
SCRIPT

tour selection SelectionScene <<SCRIPT
$prelude
setpref LockAuction1 1
wait 1.5
screenshot $out/02-selection.png
SCRIPT

# The second auction has no tutorial hints. Bidding: the player's bid on the second call-out.
bids=""
for _ in $(seq 60); do bids+=$'try press GameController.BidBtnPress\nwait 0.5\n'; done
tour auction GamePlay2 <<SCRIPT
$prelude
wait 4.6
try press GameController.BidBtnPress
wait 0.3
screenshot $out/03-auction-bidding.png
$bids
wait 14
try press GameController.CollectAllItemBtnPress
wait 12
screenshot $out/04-score-panel.png
try press GameController.ContinueBtnPress
wait 2
screenshot $out/05-take-to-inventory.png
try press TakeItemsToInventary.CollectCards 0
try press TakeItemsToInventary.CollectCards 1
wait 0.5
try press TakeItemsToInventary.TakeInventoryBtn
wait 8
try goto Inventory
wait 7
screenshot $out/06-inventory.png
try goto PawnShop
wait 7
try press PawnShop.AddOfferBtn 0
wait 0.5
try press PawnShop.RemoveFromInventory
wait 0.5
try press PawnShop.PriceDoneBtn
wait 0.5
try press PawnShop.CheckOrderBtn 0
wait 1.5
screenshot $out/07-pawn-shop-offer.png
SCRIPT

ls -1 "$out"/*.png
