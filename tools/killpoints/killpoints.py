#!/usr/bin/env python3
"""Crashes the real game from outside at every save point of steps of play, then relaunches it.

    tools/killpoints/killpoints.py build/shutterbid

Builds killshim.c (an LD_PRELOAD library that sends SIGKILL as the process enters its N-th rename(),
fsync() or fdatasync()), runs each step once to count those calls, then once per call killed there,
and after each kill starts the game again on the same data folder and reads its state through the
console. Every state must be one the game could have left whole: the state before the step, the
state after it, or (for a won lot) the lot paid for and sold at the plain payout with nothing kept;
no temporary file, journal or lot record may remain. Prints one line per step and exits 1 on a
wrong state.

The steps: putting an item on sale, accepting an offer, winning and taking a lot, leaving a won
auction by each of the settings' buttons before Continue, and a launch that rolls a complete
journal forward on a folder that fills up (a file may not grow past 16 kB there, as on a full
disk) and saves again, followed by a launch with room.
"""
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
HINTS = ["GameFirstTimePlay", "TutorialIndication", "PawnShopSlotHint", "PawnShopSlot2Hint", "PawnShopSlot3Hint",
         "InventoryHint", "IsFirstTime", "LockAuction0"]


class Killed(Exception):
    pass


class Game:
    """The headless game driven line by line; queries answer one line each."""

    def __init__(self, binary, data, start, env, full=False):
        self.p = subprocess.Popen([binary, "--headless", "--data-dir", data, "--start", start, "--seed", "1"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                  text=True, env=env, preexec_fn=full_folder if full else None)

    def send(self, line):
        try:
            self.p.stdin.write(line + "\n")
            self.p.stdin.flush()
        except BrokenPipeError:
            raise Killed()

    def lines_until_scene(self, line):
        """Runs a command, then `scene`; returns the command's answer lines."""
        self.send(line)
        self.send("scene")
        out = []
        while True:
            answer = self.p.stdout.readline()
            if not answer:
                raise Killed()
            if answer.startswith("error:"):
                raise RuntimeError(line + ": " + answer.strip())
            if answer.startswith('"') and answer.strip().strip('"').isidentifier():
                return out
            out.append(answer.strip())

    def ask(self, line):
        return json.loads(self.lines_until_scene(line)[0])

    def end(self):
        try:
            self.p.stdin.close()
        except BrokenPipeError:
            pass
        return self.p.wait()


FULL_BYTES = 16384


def full_folder():
    """In the child: files may not grow past FULL_BYTES, and a write past it fails (no signal)."""
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (FULL_BYTES, FULL_BYTES))


def journal(files):
    """The save journal of a step that writes these files (name -> text), as the game writes it."""
    body = b""
    for name, content in files.items():
        n, c = name.encode(), content.encode()
        body += b"%d %d\n" % (len(n), len(c)) + n + c + b"\n"
    return b"SBJOURNAL 1 %d %08x\n" % (len(body), zlib.crc32(body)) + body


def write(folder, name, value):
    with open(os.path.join(folder, name), "w") as f:
        f.write(value if isinstance(value, str) else json.dumps(value, indent=4))


def prefs(folder, money):
    p = {k: 1 for k in HINTS}
    p["TotalAmount"] = money
    write(folder, "prefs.json", json.dumps(dict(sorted(p.items())), indent=2) + "\n")


def on_sale(folder, priced):
    write(folder, "SellingCardsItemData.json",
          {"cards": [{"spriteName": "3", "amount": 6, "ActiveCard": "PawnShop/ItemsSlote"}]})
    write(folder, "ActiveSellingCardsItemData.json", {"activeSlotes": [
        {"ForActiveObject": True, "ActiveNumberIndex": 0, "SellingObject": None, "SellingAmount": 9,
         "SpriteSellingImageNumber": 3, "ForActiveSliderPrice": not priced, "OldSellingAmount": 6}]})


def place_on_sale(g):
    g.lines_until_scene("frames 1")
    g.lines_until_scene("press PawnShop.AddOfferBtn 0")
    g.lines_until_scene("press PawnShop.RemoveFromInventory 3 6 3")
    g.lines_until_scene("frames 2")


def accept_offer(g):
    g.lines_until_scene("frames 1")
    g.lines_until_scene("press PawnShop.CheckOrderBtn 0")
    accept = [json.loads(b) for b in g.lines_until_scene("buttons") if b.startswith('["PawnShop.AcceptOffer"')][0]
    g.lines_until_scene("press " + " ".join(str(a) for a in accept))
    g.lines_until_scene("wait 3")


def win_lot(g, figures=None):
    for _ in range(7200):
        names = {json.loads(b)[0] for b in g.lines_until_scene("buttons")}
        if "GameController.ContinueBtnPress" in names:
            g.lines_until_scene("press GameController.ContinueBtnPress")
            break
        for op in ("GameController.BidBtnPress", "GameController.CollectAllItemBtnPress"):
            if op in names:
                g.lines_until_scene("press " + op)
        g.lines_until_scene("frames 1")
    g.lines_until_scene("frames 1")
    if figures is not None:
        figures["price"] = g.ask("get GameController.LastBidNumber")
        figures["lot"] = g.ask("get TakeItemsToInventary.TotalAmountForProfit")
    g.lines_until_scene("press TakeItemsToInventary.CollectCards 0")
    g.lines_until_scene("press TakeItemsToInventary.TakeInventoryBtn")
    g.lines_until_scene("press TakeItemsToInventary.BadProfitBtn")
    g.lines_until_scene("wait 3")


def to_the_sale(g, figures):
    """Plays the auction until the lot is paid for (its items are being counted)."""
    for _ in range(7200):
        names = {json.loads(b)[0] for b in g.lines_until_scene("buttons")}
        if "GameController.CollectAllItemBtnPress" in names:
            g.lines_until_scene("press GameController.CollectAllItemBtnPress")
            break
        if "GameController.BidBtnPress" in names:
            g.lines_until_scene("press GameController.BidBtnPress")
        g.lines_until_scene("frames 1")
    with open(os.path.join(figures["data"], "WonLot.json")) as f:
        lot = json.load(f)
    figures["price"], figures["payout"] = lot["price"], lot["payout"]


def leave_by(button):
    def step(g, figures):
        to_the_sale(g, figures)
        g.lines_until_scene("press SettingPopup.settingPanelOpen")
        g.lines_until_scene("press SettingPopup." + button)
        g.lines_until_scene("wait 8")
    return step


def roll_forward_when_full(g, figures):
    g.lines_until_scene("frames 1")
    g.lines_until_scene("press PawnShop.SlotAdd")
    g.lines_until_scene("frames 2")


def state(binary, data):
    g = Game(binary, data, "PawnShop", dict(os.environ))
    g.lines_until_scene("frames 1")
    money = g.ask("pref TotalAmount")
    inventory = sorted("%s:%s" % (c["spriteName"], c["amount"]) for c in g.ask("get CardManager.cardsList"))
    sale = sorted("%s:%s" % (c["spriteName"], c["amount"]) for c in g.ask("get SellingItemManager.cardsList"))
    records = len(g.ask("get SellingItemManager.sellingActiveSlotes"))
    g.end()
    s = "money %d inventory %s on sale %s" % (money, inventory, sale)
    if records != len(sale):
        s += " (store lists disagree)"
    for name in sorted(os.listdir(data)):
        if ".tmp-" in name or name in ("save.journal", "WonLot.json") or ".unreadable-" in name:
            s += " left " + name
    return s


def sweep(binary, shim, name, prepare, start, step, middle=None, full=False, expect_after=None):
    base = tempfile.mkdtemp(prefix="sb-kill-base-")
    work = tempfile.mkdtemp(prefix="sb-kill-")
    prepare(base)

    def fresh():
        shutil.rmtree(work)
        shutil.copytree(base, work)

    def run(env):
        g = Game(binary, work, start, env, full)
        figures = {"data": work}
        try:
            step(g, figures) if step.__code__.co_argcount == 2 else step(g)
        except Killed:
            pass
        g.end()
        return figures

    fresh()
    before = state(binary, work)
    fresh()
    count_file = os.path.join(base, "..", os.path.basename(base) + ".count")
    figures = run(dict(os.environ, LD_PRELOAD=shim, SHUTTERBID_KILL_COUNT=count_file))
    points = int(open(count_file).read())
    os.remove(count_file)
    after = state(binary, work)
    allowed = [before, after] + ([middle(before, figures)] if middle else [])
    wrong = []
    if expect_after and after != expect_after(figures):
        wrong.append((0, "the step without a kill: " + after))
    seen = {}
    for n in range(1, points + 1):
        fresh()
        run(dict(os.environ, LD_PRELOAD=shim, SHUTTERBID_KILL_AT=str(n)))
        s = state(binary, work)
        seen[s] = seen.get(s, 0) + 1
        if s not in allowed:
            wrong.append((n, s))
    shutil.rmtree(base)
    shutil.rmtree(work)
    print("%s: %d kill points (rename/fsync/fdatasync), %d wrong states" % (name, points, len(wrong)))
    for s, k in seen.items():
        print("    %3d x %s" % (k, s))
    for n, s in wrong:
        print("    WRONG at point %d: %s" % (n, s))
    return not wrong


def main():
    binary = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/shutterbid")
    shim = os.path.join(tempfile.gettempdir(), "shutterbid-killshim.so")
    subprocess.check_call(["cc", "-shared", "-fPIC", "-O2", "-o", shim, os.path.join(HERE, "killshim.c"), "-ldl"])

    def sale_folder(d):
        prefs(d, 500)
        write(d, "cardsData.json", {"cards": [{"spriteName": "3", "amount": 6}, {"spriteName": "1", "amount": 8}]})
        write(d, "SellingItemData.json", {"slote": [0, 1], "sloteButton": [None, None]})

    def offer_folder(d):
        prefs(d, 500)
        write(d, "SellingItemData.json", {"slote": [0], "sloteButton": [None]})
        on_sale(d, True)

    def lot_middle(before, figures):
        # Paid for, then sold whole at the plain 20 % with nothing kept.
        lot = figures["lot"]
        return "money %d inventory [] on sale []" % (500 - figures["price"] + lot + int(lot * 0.2))

    def paid_out(figures):
        # Left before Continue: the lot's record holds the plain payout for the whole lot.
        return "money %d inventory [] on sale []" % (500 - figures["price"] + figures["payout"])

    cards = [{"spriteName": str(i % 40 + 1), "amount": 100 + i} for i in range(600)]

    def full_folder_with_journal(d):
        prefs(d, 1000)
        p = {k: 1 for k in HINTS}
        p["TotalAmount"] = 2000
        with open(os.path.join(d, "save.journal"), "wb") as f:
            f.write(journal({"prefs.json": json.dumps(dict(sorted(p.items())), indent=2) + "\n",
                             "cardsData.json": json.dumps({"cards": cards}, indent=4)}))

    whole = "money 2000 inventory %s on sale []" % sorted("%s:%s" % (c["spriteName"], c["amount"]) for c in cards)

    ok = sweep(binary, shim, "Putting an item on sale", sale_folder, "PawnShop", place_on_sale)
    ok &= sweep(binary, shim, "Accepting an offer", offer_folder, "PawnShop", accept_offer)
    ok &= sweep(binary, shim, "Winning and taking a lot", lambda d: prefs(d, 500), "GamePlay1", win_lot, lot_middle)
    for button in ("HomeBtn", "SelectionBtn"):
        ok &= sweep(binary, shim, "Leaving a won auction by the settings' %s before Continue" % button,
                    lambda d: prefs(d, 500), "GamePlay1", leave_by(button), expect_after=paid_out)
    # Every kill of the launch on the full folder, and the launch without one, must end whole
    # once there is room: the money with its 600 cards.
    ok &= sweep(binary, shim, "Rolling a journal forward on a folder that fills up", full_folder_with_journal,
                "PawnShop", roll_forward_when_full, lambda before, figures: whole, full=True,
                expect_after=lambda figures: whole)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
