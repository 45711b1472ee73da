// The game without sight of the screen: the first auction played to a sale by the keyboard
// alone, each control found in the page's accessibility tree (the DevTools protocol's) by the
// words it shows, reached with Tab and pressed with Enter; Esc as the back key; the wallet, the
// standing bid and the calls as text there. The browser's speech synthesiser (a stand-in with
// one voice, which headless Chromium lacks) says the hints' and the auctioneer's lines.
import { test } from "node:test";
import assert from "node:assert/strict";
import { launch, openGame, serve, sleep } from "./helpers.mjs";

// A speech synthesiser with one English voice that writes down what it is asked to say.
function fakeSpeech() {
  const spoken = [];
  window.spokenLines = spoken;
  class Utterance {
    constructor(text) { this.text = text; }
  }
  const voice = { name: "Stand-in English", lang: "en-US", default: true, localService: true, voiceURI: "stand-in" };
  const synth = {
    getVoices: () => [voice],
    speak(u) {
      spoken.push({ text: u.text, rate: u.rate, pitch: u.pitch, voice: u.voice && u.voice.name });
      setTimeout(() => u.onend && u.onend(), 20);
    },
    cancel() {},
    pause() {},
    resume() {},
    addEventListener() {},
  };
  Object.defineProperty(window, "speechSynthesis", { value: synth, configurable: true });
  window.SpeechSynthesisUtterance = Utterance;
}

class KeyboardPlayer {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.presses = 0;
  }
  // The mirror follows the scene a few times a second; a check right after a press asks it to
  // catch up first, as it would by itself a moment later.
  async settle() {
    await sleep(80);
    await this.page.evaluate(() => window.shutterbid.access.sync());
  }
  async tree() {
    const { nodes } = await this.cdp.send("Accessibility.getFullAXTree");
    return nodes.filter((n) => !n.ignored);
  }
  async buttons() {
    return (await this.tree()).filter((n) => n.role && n.role.value === "button").map((n) => ({
      name: n.name ? n.name.value : "",
      focused: (n.properties || []).some((p) => p.name === "focused" && p.value.value === true),
    }));
  }
  // The words the mirror gives the control of that binding, once a player can press it.
  async nameOf(binding) {
    return this.page.evaluate((b) => {
      const e = [...document.querySelectorAll("#a11y-controls button")].find((x) => x.dataset.press === b);
      return e ? e.textContent : null;
    }, binding);
  }
  // Finds the control in the accessibility tree by its words, Tabs to it and presses Enter;
  // false when it is not there now.
  async press(binding) {
    const name = await this.nameOf(binding);
    if (!name) return false;
    const buttons = await this.buttons();
    if (!buttons.some((b) => b.name === name)) return false;
    for (let i = 0; i < buttons.length + 2; i++) {
      const focused = (await this.buttons()).find((b) => b.focused);
      if (focused && focused.name === name) {
        await this.page.keyboard.press("Enter");
        this.presses++;
        await this.settle();
        return true;
      }
      await this.page.keyboard.press("Tab");
    }
    return false;
  }
  async until(binding, seconds = 5) {
    for (const end = Date.now() + seconds * 1000; ; ) {
      if (await this.press(binding)) return;
      if (await this.press("AdsSandbox.CloseAd")) continue;
      if (Date.now() > end) throw new Error(`${binding} was never in the accessibility tree to press`);
      await sleep(100);
    }
  }
  async game(line) {
    return (await this.page.evaluate((l) => window.shutterbid.console(l), line))[0];
  }
  async text(id) {
    return this.page.evaluate((id) => document.getElementById(id).textContent, id);
  }
}

test("the first auction plays to a sale by keyboard alone, through the accessibility tree", { timeout: 300000 }, async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
    await context.addInitScript(fakeSpeech);
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    await openGame(page, server.origin + "/?seed=7");
    const cdp = await context.newCDPSession(page);
    await cdp.send("Accessibility.enable");
    const k = new KeyboardPlayer(page, cdp);
    await k.game("net lan");

    await k.until("AdsSandbox.Consent", 10);
    await k.until("MainMenu.OkBtnPress", 20);
    assert.match(await k.text("a11y-wallet"), /^Wallet: \$1000$/);
    // Esc opens the exit confirmation over the menu, and closes it again.
    const menu = (await k.buttons()).map((b) => b.name).sort();
    await page.keyboard.press("Escape");
    await sleep(300);
    await k.settle();
    const withExit = (await k.buttons()).map((b) => b.name).sort();
    assert.notDeepEqual(withExit, menu, "Esc opened nothing");
    await page.keyboard.press("Escape");
    await sleep(300);
    await k.settle();
    assert.deepEqual((await k.buttons()).map((b) => b.name).sort(), menu, "a second Esc left the confirmation open");

    await k.until("MainMenu.PlayBtn");
    await k.until("SelectionScene.LevelBtnPress 0", 20);
    for (const end = Date.now() + 20000; (await k.game("scene")) !== "GamePlay1"; ) {
      assert.ok(Date.now() < end, "the auction did not open");
      await sleep(100);
    }
    await k.until("GameController.OkBtnPress", 30);
    await k.until("GameController.SearchPrice 0", 5);
    const before = await k.game("pref TotalAmount");
    let sold = false, bids = 0, sawBid = "";
    for (const end = Date.now() + 90000; Date.now() < end && !sold; ) {
      if (await k.press("GameController.BidBtnPress")) bids++;
      const bidding = await k.text("a11y-bidding");
      if (/\$\d/.test(bidding)) sawBid = bidding;
      sold = await k.press("GameController.OkBtn3Press");
      if (!sold) await sleep(100);
    }
    assert.ok(sold, `the lot was not sold to the player after ${bids} bids`);
    const price = await k.game("get GameController.LastBidNumber");
    assert.equal(await k.game("pref TotalAmount"), before - price, "the sale took the last bid");
    assert.match(sawBid, /\$\d/, "the standing bid was never in the accessibility tree");
    const tree = await k.tree();
    assert.ok(tree.some((n) => n.name && /^Wallet: \$/.test(n.name.value)), "the wallet is in the tree");
    assert.match(await k.text("a11y-call"), /^(Auctioneer|Customer): /);

    const spoken = await page.evaluate(() => window.spokenLines.map((l) => l.text));
    for (const line of ["Tap play to start bidding on storage units.", "Look at the items before you bid."])
      assert.ok(spoken.includes(line), `the hint "${line}" was not said: ${JSON.stringify(spoken)}`);
    assert.ok(spoken.some((l) => ["Do I hear more?", "Going once!", "Going twice!", "Sold!"].includes(l)), "no call of the auctioneer was said");
    console.log(`  by keyboard: ${k.presses} presses (${bids} bids) to the sale at $${price}; ${spoken.length} lines spoken`);
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    await browser.close();
    server.close();
  }
});
