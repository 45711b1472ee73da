// The scene mirrored into the page's accessibility tree, so that the game can be played without
// sight of the screen: each control a player can tap now is a real <button> with the words it
// shows (laid over the control as drawn, so a keyboard's focus ring shows where it is); the
// wallet, the bidding (the standing bid, its holder, the calls), the hints and the spoken lines
// are live text a screen reader reads as they change; the other labels on screen follow as a
// list. Kept in step with the module's scene (the console's `access`) several times a second.
// Tab moves between the controls, Enter or Space presses one, Esc is the back key (the page's
// own key handler).
//
// A press from the mirror is a tap at the control's centre, where the console's `locate` finds
// it now, through the page's own pointer input and hit testing: it reaches exactly what a finger
// there would, never a control a player could not reach.
const kEveryMs = 200;
const plain = (text) => String(text).replace(/<br\s*\/?>/gi, " ").replace(/<[^>]*>/g, "").replace(/\s+/g, " ").trim();

function element(tag, props = {}, parent = null) {
  const e = Object.assign(document.createElement(tag), props);
  if (parent) parent.append(e);
  return e;
}

class Mirror {
  constructor(game, root) {
    this.game = game;
    this.root = root;
    element("h1", { className: "sr-only", textContent: "Shutterbid" }, root);
    this.wallet = element("p", { className: "sr-only", id: "a11y-wallet" }, root);
    this.bidding = element("p", { className: "sr-only", id: "a11y-bidding" }, root);
    this.call = element("p", { className: "sr-only", id: "a11y-call" }, root);
    this.hint = element("p", { className: "sr-only", id: "a11y-hint" }, root);
    for (const live of [this.wallet, this.bidding, this.call, this.hint]) live.setAttribute("aria-live", "polite");
    this.controls = element("div", { id: "a11y-controls" }, root);
    this.controls.setAttribute("role", "group");
    this.controls.setAttribute("aria-label", "Controls");
    this.texts = element("ul", { className: "sr-only", id: "a11y-texts" }, root);
    this.texts.setAttribute("aria-label", "On screen");
    this.buttons = new Map();  // press line -> <button>
    this.lastTexts = "";
    this.presses = 0;
  }

  // A spoken line was played: the auctioneer's and the customers' calls as live text (the
  // hints' words are read from the screen).
  line(name, text) {
    const n = name.toLowerCase();
    if (n.includes("hint")) return;
    this.call.textContent = `${n.startsWith("host") ? "Auctioneer" : "Customer"}: ${text}`;
  }

  press(line) {
    let at;
    try {
      [at] = this.game.console("locate " + line);
    } catch {
      this.call.textContent = "That cannot be pressed now.";
      return false;
    }
    this.game.tap(at.x, at.y);
    this.presses++;
    return true;
  }

  sync() {
    let answer;
    try {
      [answer] = this.game.console("access");
    } catch {
      return;
    }
    this.syncTexts(answer.labels);
    this.syncControls(answer.controls);
  }

  syncTexts(labels) {
    const wallet = [], bidding = [], hint = [], rest = [];
    for (const { path, text } of labels) {
      const words = plain(text);
      if (!words) continue;
      if (/(^|\/)Wallet(\/|$)|TotalAmountValue/.test(path)) wallet.push(words);
      else if (/BidBoard|SoldStamp|StartTimerPopup|WalletCountdown/.test(path)) bidding.push(words);
      else if (/Hint[^/]*\/Text$|HintText/.test(path)) hint.push(words);
      else rest.push(words);
    }
    const set = (node, text) => { if (node.textContent !== text) node.textContent = text; };
    set(this.wallet, wallet.length ? "Wallet: " + wallet.join(" ") : "");
    set(this.bidding, bidding.join(". "));
    set(this.hint, hint.join(" "));
    const joined = rest.join("\n");
    if (joined !== this.lastTexts) {
      this.lastTexts = joined;
      this.texts.replaceChildren(...rest.map((t) => element("li", { textContent: t })));
    }
  }

  syncControls(controls) {
    const focused = document.activeElement;
    const hadFocus = this.controls.contains(focused);
    const named = controls.map((c) => plain(c.label) || c.press.split(" ")[0]);
    const wanted = new Map();
    controls.forEach((c, i) => {
      // Controls that show the same words are told apart by their order.
      const same = named.filter((n) => n === named[i]).length;
      const nth = named.slice(0, i + 1).filter((n) => n === named[i]).length;
      wanted.set(c.press, { label: same > 1 ? `${named[i]}, ${nth} of ${same}` : named[i], rect: c.rect });
    });
    for (const [line, b] of this.buttons)
      if (!wanted.has(line)) {
        b.remove();
        this.buttons.delete(line);
      }
    let before = null;
    for (const [line, { label, rect }] of wanted) {
      let b = this.buttons.get(line);
      if (!b) {
        b = element("button", { type: "button", className: "a11y-control" });
        b.dataset.press = line;
        element("span", { className: "sr-only" }, b);
        b.addEventListener("click", () => this.press(line));
        this.buttons.set(line, b);
      }
      if (b.firstChild.textContent !== label) b.firstChild.textContent = label;
      if (rect) this.place(b, rect);
      const next = before ? before.nextSibling : this.controls.firstChild;
      if (next !== b) this.controls.insertBefore(b, next);
      before = b;
    }
    // The control that had the focus went (its panel closed, the scene changed): the focus
    // goes to the first control there is now, so that the keyboard is never left nowhere.
    if (hadFocus && !this.controls.contains(focused) && this.controls.firstChild) this.controls.firstChild.focus();
  }

  place(b, [left, top, w, h]) {
    const [x0, y0] = this.game.toPage(left, top), [x1, y1] = this.game.toPage(left + w, top + h);
    const style = `left:${x0.toFixed(1)}px;top:${y0.toFixed(1)}px;width:${(x1 - x0).toFixed(1)}px;height:${(y1 - y0).toFixed(1)}px`;
    if (b.getAttribute("style") !== style) b.setAttribute("style", style);
  }
}

function begin(root) {
  const mirror = new Mirror(window.shutterbid, root);
  window.shutterbid.access = mirror;
  window.shutterbid.onLine = (name, text) => mirror.line(name, text);
  mirror.sync();
  setInterval(() => { if (!document.hidden) mirror.sync(); }, kEveryMs);
}

const root = document.getElementById("access");
if (root && window.shutterbid) {
  // Once the game runs (it waits while another tab holds the data folder).
  const wait = setInterval(() => {
    if (!window.shutterbid.started()) return;
    clearInterval(wait);
    begin(root);
  }, kEveryMs);
}
