#!/usr/bin/env bash
# Screenshots of the game's screens, drawn by the window without a display:
#   tools/screenshots.sh OUTDIR
# Writes OUTDIR/00-consent.png ... 17-rare-find.png. Each tour starts from a fresh data
# folder and reaches its screens with the mouse, as a player does; a tour that cannot go on
# says where it stopped.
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
trap '[[ -n "${KEEP_WORK:-}" ]] || rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# tour NAME [START]: runs the script on standard input in a fresh data folder, from --start
# START or, without one, from the splash as a new player's first run; seed 7 unless SEED says.
tour() {
  local name="$1" start=()
  [[ $# -gt 1 ]] && start=(--start "$2")
  mkdir -p "$work/$name" "$work/cache"
  ln -sfn "$work/cache" "$work/$name/cache"  # the spoken clips are made once for every tour
  cat > "$work/$name.script"
  if ! "$bin" --data-dir "$work/$name" --seed "${SEED:-7}" "${start[@]}" --script "$work/$name.script" \
      > "$work/$name.out" 2> "$work/$name.err"; then
    echo "tour $name stopped: $(grep -h '^error:' "$work/$name.out" | head -1)" >&2
  fi
  # Steps that were tried and failed; a bid tried while the player leads is no failure.
  grep -h 'try ' "$work/$name.err" | grep -v 'bound to GameController.BidBtnPress$' | sed 's/^\[warning\] //' |
    sort | uniq -c | sed "s/^/$name: /" >&2 || true
}

# A returning player with money for every bid, who has seen the welcome and the tutorial.
prelude="setpref TotalAmount 500000
setpref GameFirstTimePlay 1
setpref TutorialIndication 1"

# Steps a player takes with the mouse: `click` taps a control where it is drawn and fails when
# something covers it; `until S CMD` waits up to S seconds for a control to appear. Waiting for
# a scene (`reach`) closes the full-screen ad the loading scene may have shown.
reach() { printf 'reach %s\ntry until 3 click AdsSandbox.CloseAd\nwait 0.5\n' "$1"; }

# A new player: the consent form on the splash, then the main menu once the welcome is read.
tour menu <<SCRIPT
until 10 see AdsSandbox.Consent
wait 0.3
screenshot $out/00-consent.png
click AdsSandbox.Consent
reach MainMenu
wait 3
screenshot $out/01a-welcome.png
until 15 click MainMenu.OkBtnPress
wait 1
screenshot $out/01-main-menu.png
SCRIPT

# The second auction open: the first one shows as won. The loading screen is caught while its
# full-screen ad counts down.
tour selection MainMenu <<SCRIPT
$prelude
setpref LockAuction1 1
wait 0.5
click MainMenu.PlayBtn
reach LoadingScene
wait 2.6
screenshot $out/02a-loading-ad.png
$(reach SelectionScene)
wait 1
screenshot $out/02-selection.png
click SettingPopup.settingPanelOpen
wait 0.5
screenshot $out/02b-settings.png
SCRIPT

# The second auction has no tutorial hints. The player bids on every call-out until the unit
# is won, then collects, continues, keeps two items and takes them to the inventory, and prices
# one of them in the pawn shop.
tour cycle SelectionScene <<SCRIPT
$prelude
setpref LockAuction1 1
wait 0.5
until 5 click SelectionScene.LevelBtnPress 1
$(reach GamePlay2)
try until 8 click GameController.SearchPrice 0
try until 8 click GameController.SearchPrice 3
until 30 click GameController.BidBtnPress
wait 0.3
screenshot $out/03-auction-bidding.png
until 90 try click GameController.BidBtnPress ; check BidBoard.SoldStamp
wait 1
screenshot $out/08-sold-to-you.png
wait 4.7
screenshot $out/09-sold-coins-to-wallet.png
until 30 click GameController.CollectAllItemBtnPress
until 20 see GameController.ContinueBtnPress
wait 0.5
screenshot $out/04-score-panel.png
until 20 click GameController.ContinueBtnPress
wait 1
until 5 click TakeItemsToInventary.CollectCards 0
click TakeItemsToInventary.CollectCards 1
wait 0.5
screenshot $out/05-take-to-inventory.png
click TakeItemsToInventary.TakeInventoryBtn
until 5 click TakeItemsToInventary.BadProfitBtn
$(reach Inventory)
try until 6 click InventoryData.OkBtnPress
wait 1
screenshot $out/06-inventory.png
click InventoryData.PawnshopBtnPress
$(reach PawnShop)
try until 6 click PawnShop.OkBtnPress
until 5 click PawnShop.SlotAdd
until 5 click PawnShop.AddOfferBtn 0
wait 0.5
screenshot $out/06a-pawn-shop-chooser.png
until 5 click PawnShop.RemoveFromInventory
try until 20 click PawnShop.OkBtn2Press
until 5 drag PawnShop.OnSliderValueChanged 250
wait 0.3
screenshot $out/14-pawn-shop-pricing.png
click PawnShop.PriceDoneBtn
wait 0.5
screenshot $out/15-pawn-shop-priced.png
wait 1
screenshot $out/07a-pawn-shop.png
until 5 click PawnShop.CheckOrderBtn 0
wait 1.5
screenshot $out/07-pawn-shop-offer.png
SCRIPT

# A player who never bids: a customer leads, then buys the lot; the way back to the auctions.
tour lost SelectionScene <<SCRIPT
$prelude
setpref LockAuction1 1
wait 0.5
until 5 click SelectionScene.LevelBtnPress 1
$(reach GamePlay2)
until 40 check BidBoard.holderName
wait 0.6
screenshot $out/10-bidding-customer-leads.png
until 90 check BidBoard.LostPanel
wait 0.5
screenshot $out/11-auction-lost.png
click BackToSelection.BackBtnPress
$(reach SelectionScene)
SCRIPT

# Each entry puts up a lot of its own: the player looks in and leaves; at seed 7 the second
# entry's lot is worth less than its price, and won, it shows a loss (the tour prints the lot's
# worth and ladder). The next tour's seed puts up a rare find.
tour draws SelectionScene <<SCRIPT
$prelude
net none
setpref LockAuction1 1
wait 0.5
until 5 click SelectionScene.LevelBtnPress 1
reach GamePlay2
wait 1
goto SelectionScene
reach SelectionScene
wait 0.5
until 5 click SelectionScene.LevelBtnPress 1
reach GamePlay2
get BidBoard.lotWorth
get GameController.BidingAmount
until 90 try click GameController.BidBtnPress ; check BidBoard.SoldStamp
until 30 click GameController.CollectAllItemBtnPress
until 20 see GameController.ContinueBtnPress
wait 0.5
screenshot $out/16-score-panel-loss.png
SCRIPT

SEED=1 tour find SelectionScene <<SCRIPT
$prelude
net none
setpref LockAuction1 1
wait 0.5
until 5 click SelectionScene.LevelBtnPress 1
reach GamePlay2
get BidBoard.RareNames
until 90 try click GameController.BidBtnPress ; check BidBoard.SoldStamp
until 30 click GameController.CollectAllItemBtnPress
until 20 check BidBoard.RareFind
wait 0.4
screenshot $out/17-rare-find.png
SCRIPT

# Twelve items and twelve slots in the pawn shop: more than either list shows at once.
mkdir -p "$work/long"
{
  printf '{"cards": ['
  for i in $(seq 12); do printf '%s{"spriteName": "%d", "amount": %d}' "$([[ $i -gt 1 ]] && echo ,)" "$i" $((90 + 10 * i)); done
  printf ']}\n'
} > "$work/long/cardsData.json"
adds=""
for _ in $(seq 12); do adds+=$'until 3 try wheel 640 355 -3 ; click PawnShop.SlotAdd\n'; done
tour long PawnShop <<SCRIPT
$prelude
setpref PawnShopSlotHint 1
setpref PawnShopSlot2Hint 1
setpref PawnShopSlot3Hint 1
wait 1
$adds
wheel 640 355 1
wait 0.3
screenshot $out/12-pawn-shop-many-slots.png
until 3 try wheel 640 355 2 ; click PawnShop.AddOfferBtn 0
wait 0.3
wheel 640 370 -2
wait 0.3
screenshot $out/13-pawn-shop-chooser-scrolled.png
SCRIPT

ls -1 "$out"/*.png
