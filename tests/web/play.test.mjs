// The browser build played in a real Chromium (Debian's, headless, driven by playwright-core):
// a new player's whole cycle by mouse, as the window's play test plays it — consent, the
// welcome, the selection, the first auction won and collected, two items kept, the inventory,
// one item sold in the pawn shop — then a reload that must find the progress kept (money,
// inventory, pawn shop, locks). A second run plays the same cycle with touch events in a
// phone-sized viewport. Every control is tapped where it is drawn, found through the page's
// console (`locate`), so a control that something covers cannot be tapped.
//
// The page runs in fixed steps (?steps=fixed: one step of 1/60 s per animation frame) and writes
// the session down as a window script; the native program replays it in its window from the
// same saved data and seed, reaching the same frames. Screenshots of each screen go to
// SHUTTERBID_WEB_SHOTS (default build-web/shots) with the window's picture of the same frame,
// and are compared (see compareWithWindow), as are the game's answers at each of them and the
// saved files at the end. Load time, the frame rate during the auction and the page's
// main-thread time a frame in the bidding are printed, not asserted.
//
//   SHUTTERBID_WEB_SITE   the built site (default build-web/site)
//   SHUTTERBID            the native program for the window's pictures (default build/shutterbid)
//   CHROMIUM              the browser (default: chromium on PATH)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const site = path.resolve(process.env.SHUTTERBID_WEB_SITE || path.join(root, "build-web/site"));
const shots = path.resolve(process.env.SHUTTERBID_WEB_SHOTS || path.join(root, "build-web/shots"));
const native = path.resolve(process.env.SHUTTERBID || path.join(root, "build/shutterbid"));

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (tools/setup.sh installs Debian's); set CHROMIUM to another");
}

// The site as any static host serves it.
function serve() {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".json": "application/json" };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "") || "index.html";
    const file = path.join(site, path.normalize(name));
    if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Debian's Chromium, headless, with the site served: `fn` gets the browser and the site's origin.
async function inBrowser(fn) {
  const server = await serve();
  const browser = await chromium.launch({
    executablePath: findChromium(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
  try {
    await fn(browser, `http://127.0.0.1:${server.address().port}`);
  } finally {
    await browser.close();
    server.close();
  }
}

// Opens the game at `url` and waits for its first frame.
async function openGame(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.shutterbid && window.shutterbid.started(), null, { timeout: 20000 });
}

// Puts saved files into the page's storage before the game opens it (the page's origin open at
// index.html?start=none, which starts nothing).
async function storeFiles(page, files) {
  await page.evaluate(async (files) => {
    const { BrowserStorage } = await import("/storage.js");
    const s = await BrowserStorage.open();
    for (const [name, text] of Object.entries(files)) {
      s.files.set(name, new TextEncoder().encode(text));
      s.dirty.add(name);
    }
    s.commit();
    await s.settled();
  }, files);
}


// A player in one page: console queries, and taps with the mouse or a finger.
class Player {
  constructor(page, input) {
    this.page = page;
    this.input = input;
    this.lastError = "";
    this.shots = [];
    this.answers = [];
  }
  async game(line) {
    return this.page.evaluate((l) => window.shutterbid.console(l), line);
  }
  async attempt(line) {
    try {
      return { ok: true, value: await this.game(line) };
    } catch (e) {
      this.lastError = String(e.message).split("\n")[0].replace(/^.*Error: /, "");
      return { ok: false };
    }
  }
  async pref(key) {
    return (await this.game("pref " + key))[0];
  }
  async get(p) {
    return (await this.game("get " + p))[0];
  }
  async scene() {
    return (await this.game("scene"))[0];
  }
  async toPage(x, y) {
    return this.page.evaluate(([x, y]) => window.shutterbid.toPage(x, y), [x, y]);
  }
  // Taps a control where it is drawn, once a player could; false (reason in lastError) if not now.
  async tapNow(binding) {
    const r = await this.attempt("locate " + binding);
    if (!r.ok) return false;
    const [x, y] = await this.toPage(r.value[0].x, r.value[0].y);
    await this.input.tap(x, y);
    await this.page.evaluate(() => new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res))));
    return true;
  }
  // As the window test: retried for `seconds`, closing a full-screen ad that comes over it (the
  // game under it is paused and takes no taps).
  async click(binding, seconds = 3) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      if (await this.tapNow(binding)) return;
      const error = this.lastError;
      // Before the ad sandbox exists (a page still starting) there is no ad to close.
      const ad = await this.attempt("get AdsSandbox.showing");
      if (ad.ok && ad.value[0] !== "") await this.tapNow("AdsSandbox.CloseAd");
      this.lastError = error;
      if (Date.now() > end) throw new Error(`click ${binding}: ${this.lastError}`);
      await sleep(50);
    }
  }
  async reach(scene, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    while ((await this.scene()) !== scene) {
      await this.tapNow("AdsSandbox.CloseAd");
      if (Date.now() > end) throw new Error(`still in ${await this.scene()} instead of ${scene}`);
      await sleep(50);
    }
  }
  // Closes the full-screen ad the loading scene may show on arrival, as a player would.
  async closeAds(seconds = 3) {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; ) {
      if (await this.tapNow("AdsSandbox.CloseAd")) return;
      await sleep(100);
    }
  }
  // The bound arguments of the first control bound to `operation` a player can use now.
  async argsOf(operation) {
    for (const row of await this.game("buttons")) {
      if (row[0] !== operation) continue;
      return row.slice(1).map((a) => " " + (typeof a === "string" ? `"${a}"` : JSON.stringify(a))).join("");
    }
    throw new Error(operation + " cannot be used now");
  }
  // Presses the slider and moves to where `value` lies, once the player can press it, and lets
  // go there (the point asked again before letting go, as its panel may move); tried again
  // until the slider holds about `value`.
  async drag(binding, value, seconds = 8) {
    const space = binding.indexOf(" ");
    const [op, args] = space < 0 ? [binding, ""] : [binding.slice(0, space), binding.slice(space)];
    const handle = async () => {
      const r = await this.attempt(`handle ${op} ${value}${args}`);
      return r.ok ? r.value[0] : null;
    };
    for (const end = Date.now() + seconds * 1000; ; ) {
      const r = await handle();
      if (r) {
        const from = await this.toPage(r.from.x, r.from.y), to = await this.toPage(r.to.x, r.to.y);
        await this.input.down(from);
        for (let i = 1; i <= 6; i++) await this.input.move([from[0] + ((to[0] - from[0]) * i) / 6, from[1] + ((to[1] - from[1]) * i) / 6]);
        const last = await handle();
        const at = last ? await this.toPage(last.to.x, last.to.y) : to;
        await this.input.move(at);
        await this.input.up(at);
        await sleep(100);
        const after = await handle();
        if (after && Math.abs(after.value - value) <= Math.max(3, Math.abs(value) * 0.02)) return;
        this.lastError = "the slider holds " + (after ? after.value : "?");
      }
      if (Date.now() > end) throw new Error(`drag ${binding} to ${value}: ${this.lastError}`);
      await sleep(100);
    }
  }
  // The page's picture of one frame, held while it is taken, and the same frame's picture in
  // the window's replay; with the game's answers to `queries` there, which the replay repeats.
  async shot(name, queries = []) {
    fs.mkdirSync(shots, { recursive: true });
    const file = path.join(shots, `${this.input.name}-${name}.png`);
    const windowFile = path.join(shots, `window-${this.input.name}-${name}.png`);
    const frame = (await this.game("hold"))[0];
    await this.page.evaluate(() => new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res))));
    // The painter may be a frame behind on its worker.
    await this.page.evaluate(() => window.shutterbid.painting());
    await this.page.screenshot({ path: file });
    await this.game(`script add screenshot "${windowFile}"`);
    const answers = [];
    for (const q of ["scene", "pref TotalAmount", ...queries]) {
      answers.push({ frame, query: q, answer: (await this.game(q))[0] });
      await this.game("script add " + q);
    }
    await this.game("release");
    this.shots.push({ name: `${this.input.name}-${name}`, file, windowFile });
    this.answers.push(...answers);
  }
  // The session so far as a window script, the game held where it ends.
  async script() {
    await this.game("hold");
    return (await this.game("script"))[0];
  }
  async savedFiles() {
    await this.page.evaluate(() => window.shutterbid.saved());
    return this.page.evaluate(() => Object.fromEntries(window.shutterbid.files().map((n) => [n, window.shutterbid.file(n)])));
  }
}

function mouse(page) {
  return {
    name: "mouse",
    tap: (x, y) => page.mouse.click(x, y),
    async down([x, y]) {
      await page.mouse.move(x, y);
      await page.mouse.down();
    },
    move: ([x, y]) => page.mouse.move(x, y),
    up: () => page.mouse.up(),
  };
}

// One finger, through the DevTools protocol's touch events (the page sees touch pointers).
async function finger(page) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  return {
    name: "touch",
    async tap(x, y) {
      await touch("touchStart", [{ x, y }]);
      await touch("touchEnd", []);
    },
    down: ([x, y]) => touch("touchStart", [{ x, y }]),
    move: ([x, y]) => touch("touchMove", [{ x, y }]),
    up: () => touch("touchEnd", []),
  };
}

// The window's replay of a page's session: the native program, from a folder holding `data` (the
// page's saved files when the session began) and the page's seed, runs the session's script in
// its window offscreen, stepping the same frames and taking the same taps, slider moves and
// console lines before the same frames. Answers the game's answers to the script's queries, in
// order, and the saved files it ends with.
const kSavedFiles = ["prefs.json", "cardsData.json", "SellingCardsItemData.json", "ActiveSellingCardsItemData.json", "SellingItemData.json"];
// The analytics events, which tell the way the game went (ads shown, auctions started and won);
// compared without their time and session id, the only members that differ from run to run.
const kEvents = "analytics-events.jsonl";
const eventsOf = (text) => (text ?? "").split("\n").filter(Boolean).map((l) => {
  const { time, session, ...rest } = JSON.parse(l);
  return rest;
});
function replayInWindow(lines, data, name) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sb-web-"));
  const script = path.join(shots, `window-${name}.script`);
  fs.writeFileSync(script, lines.join("\n") + "\n");
  try {
    for (const [file, text] of Object.entries(data)) if (text !== null) fs.writeFileSync(path.join(dir, file), text);
    let out;
    try {
      out = execFileSync(native, ["--data-dir", dir, "--seed", "7", "--script", script], {
        env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
        stdio: ["ignore", "pipe", "ignore"],
        encoding: "utf8",
      });
    } catch (e) {
      throw new Error(`the window's replay of ${name} (${script}) failed: ${String(e.stdout || e.message).trim().split("\n").pop()}`);
    }
    const files = {};
    for (const f of [...kSavedFiles, kEvents]) files[f] = fs.existsSync(path.join(dir, f)) ? fs.readFileSync(path.join(dir, f), "utf8") : null;
    return { answers: out.split("\n").filter(Boolean).map((l) => JSON.parse(l)), files };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The page's picture against the window's of the same frame. Both are cut to the canvas (16:9
// in the middle of a letterboxed picture) and scaled to 128 x 72, a cell for each 10 x 10 canvas
// units; a cell's difference is that of its most different colour channel. The game's state, its
// layout and its colours are the same in both; what differs is how each renders text (Chromium's
// rasteriser against SDL_ttf's: the same DejaVu glyphs, a pixel wider or narrower), colour emoji
// and the antialiasing of edges. On this machine that makes a mean difference of at most 0.026,
// at most 0.28 % of the cells more than 0.25 apart and 0.1 % more than 0.35, the phone viewport's
// smaller canvas the most (at 1280 x 720: 0.009, 0.09 % and none); the pawn shop's outlined
// add-slot card differs by at most 0.24 in a cell. A wrong colour on a button or a panel, a
// control out of place or another frame of a motion shows as a patch of cells far apart.
// Tolerance: a mean of at most kMeanTolerance and at most kFarCells of the cells more than kFar
// apart.
const kMeanTolerance = 0.04, kFar = 0.25, kFarCells = 0.005;
async function compareWithWindow(page, browserShot, windowShot) {
  const load = (f) => "data:image/png;base64," + fs.readFileSync(f).toString("base64");
  return page.evaluate(async ([a, b, far]) => {
    const cells = async (src) => {
      const img = new Image();
      img.src = src;
      await img.decode();
      const k = Math.min(img.width / 16, img.height / 9), w = 16 * k, h = 9 * k;
      const c = new OffscreenCanvas(128, 72), x = c.getContext("2d");
      x.imageSmoothingQuality = "high";
      x.drawImage(img, (img.width - w) / 2, (img.height - h) / 2, w, h, 0, 0, 128, 72);
      return x.getImageData(0, 0, 128, 72).data;
    };
    const [ca, cb] = [await cells(a), await cells(b)];
    let sum = 0, farCells = 0;
    for (let i = 0; i < ca.length; i += 4) {
      const d = Math.max(Math.abs(ca[i] - cb[i]), Math.abs(ca[i + 1] - cb[i + 1]), Math.abs(ca[i + 2] - cb[i + 2])) / 255;
      sum += d;
      if (d > far) farCells++;
    }
    return { mean: sum / (ca.length / 4), far: farCells / (ca.length / 4) };
  }, [load(browserShot), load(windowShot), kFar]);
}

// Replays the page's session in the window and checks that it reached the same states: the
// same answers at every shot, the same saved files and analytics events at its end, and
// pictures alike.
async function checkAgainstWindow(p, lines, data, segment, saved) {
  const replay = replayInWindow(lines, data, `${p.input.name}-${segment}`);
  const asked = p.answers.splice(0);
  assert.deepEqual(replay.answers, asked.map((a) => a.answer),
    `the window's replay of ${segment} answers differently: the page's ${JSON.stringify(asked)}`);
  if (saved) {
    for (const f of kSavedFiles)
      assert.deepEqual(JSON.parse(replay.files[f] ?? "null"), JSON.parse(saved[f] ?? "null"), `${f} after the window's replay of ${segment}`);
    assert.deepEqual(eventsOf(replay.files[kEvents]), eventsOf(saved[kEvents]), `${kEvents} after the window's replay of ${segment}`);
  }
  const results = [];
  for (const s of p.shots.splice(0)) {
    const d = await compareWithWindow(p.page, s.file, s.windowFile);
    console.log(`  ${s.name}: from the window's picture of the frame: mean ${d.mean.toFixed(4)}, ${(d.far * 100).toFixed(2)} % of cells far apart`);
    results.push([s.name, d]);
  }
  return results;
}

// The page's main thread's time a frame over `ms` of play in which the test leaves the page alone:
// every task it ran (the frames' callbacks, the module's steps, painting, garbage collection)
// from the DevTools protocol's TaskDuration, over the frames the page drew meanwhile.
async function mainThreadPerFrame(page, ms) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable");
  const taskSeconds = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const painted = () => page.evaluate(() => window.shutterbid.painted ? window.shutterbid.painted() : { frames: window.shutterbid.stats.frames, whole: 0, pixels: 0 });
  const p0 = await painted(), t0 = await taskSeconds();
  await sleep(ms);
  const t1 = await taskSeconds(), p1 = await painted();
  await cdp.detach();
  const frames = Math.max(1, p1.frames - p0.frames);
  return { ms: ((t1 - t0) * 1000) / frames, frames, whole: p1.whole - p0.whole, pixels: Math.round((p1.pixels - p0.pixels) / frames) };
}

async function playCycle(browser, origin, makeInput, viewport) {
  const context = await browser.newContext({ viewport, ...(makeInput === finger ? { hasTouch: true, isMobile: true, deviceScaleFactor: 2 } : {}) });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const opened = Date.now();
  await openGame(page, origin + "/?seed=7&steps=fixed");
  const loadMs = Date.now() - opened;
  const input = await makeInput(page);
  const p = new Player(page, input);
  // The window's replay sees the network as the page's game does, from the first frame.
  const begin = async () => {
    await p.game("net lan");
    await p.game("release");
  };
  await begin();

  assert.equal(await p.scene(), "SplashScene");
  await p.click("AdsSandbox.Consent", 10);
  await p.reach("MainMenu");
  await p.click("MainMenu.OkBtnPress", 15);
  assert.equal(await p.pref("TotalAmount"), 1000);
  await sleep(1000);
  await p.shot("01-main-menu");
  await p.click("MainMenu.PlayBtn");
  await p.reach("SelectionScene");
  await p.closeAds();
  await sleep(1000);
  await p.shot("02-selection", ["get SelectionScene.LevelAmount[0]"]);

  const fee = await p.get("SelectionScene.LevelAmount[0]");
  await p.click("SelectionScene.LevelBtnPress 0");
  await p.reach("GamePlay1");
  assert.equal(await p.pref("TotalAmount"), 1000 - fee);

  // The tutorial auction: its hint, an item searched, bids until the unit is won.
  await p.click("GameController.OkBtnPress", 30);
  await p.click("GameController.SearchPrice 0", 5);
  const beforeSale = await p.pref("TotalAmount");
  const bidding = { frames: await page.evaluate(() => window.shutterbid.stats.frames), at: Date.now() };
  let won = false, bids = 0, perFrame = null;
  for (const end = Date.now() + 90000; Date.now() < end && !won; ) {
    // The second bid's picture: the bidders have answered the first; then a second of the
    // bidding with the page left alone, for its main thread's time a frame.
    if ((await p.tapNow("GameController.BidBtnPress")) && ++bids === 2) {
      await sleep(500);
      await p.shot("03-auction-bidding", ["get BidBoard.BidText", "get BidBoard.HolderText", "get BidBoard.holder", "get GameController.LastBidNumber"]);
      perFrame = await mainThreadPerFrame(page, 1000);
    }
    won = await p.tapNow("GameController.OkBtn3Press");
    if (!won) await sleep(100);
  }
  assert.ok(won, "the unit was not won: " + p.lastError);
  const framesInAuction = (await page.evaluate(() => window.shutterbid.stats.frames)) - bidding.frames;
  const auctionFps = (framesInAuction * 1000) / (Date.now() - bidding.at);
  const price = await p.get("GameController.LastBidNumber");
  assert.equal(await p.pref("TotalAmount"), beforeSale - price);
  await p.click("GameController.CollectAllItemBtnPress", 5);
  await p.click("GameController.ContinueBtnPress", 20);
  await p.click("GameController.OkBtn2Press", 30);

  // The take-to-inventory panel: the two dearest items kept, the rest sold at once.
  await p.click("TakeItemsToInventary.CollectCards 0");
  await p.click("TakeItemsToInventary.CollectCards 3");
  assert.equal(await p.get("TakeItemsToInventary.TotalCollectItems.text"), "2/3");
  await p.shot("04-take-to-inventory", ["get TakeItemsToInventary.TotalCollectItems.text"]);
  await p.click("TakeItemsToInventary.TakeInventoryBtn");
  await p.click("TakeItemsToInventary.BadProfitBtn");
  await p.reach("LoadingScene");
  await p.reach("Inventory");
  await p.closeAds();
  assert.equal(await p.pref("TotalCards"), 2);
  const afterAuction = await p.pref("TotalAmount");

  await p.click("InventoryData.OkBtnPress", 30);
  await sleep(1000);
  await p.shot("05-inventory", ["pref TotalCards"]);
  await p.click("InventoryData.PawnshopBtnPress");
  await p.reach("PawnShop");
  await p.closeAds();
  await p.click("PawnShop.OkBtnPress", 30);
  await p.click("PawnShop.SlotAdd");
  await p.click("PawnShop.AddOfferBtn 0");
  await p.click("PawnShop.RemoveFromInventory 64 220 64");
  await p.click("PawnShop.OkBtn2Press", 30);
  await p.drag("PawnShop.OnSliderValueChanged" + (await p.argsOf("PawnShop.OnSliderValueChanged")), 300);
  await p.click("PawnShop.PriceDoneBtn" + (await p.argsOf("PawnShop.PriceDoneBtn")));
  await p.click("PawnShop.CheckOrderBtn 0");
  const offerText = await p.get("PawnShop.OfferPriceTexts[0].text");
  assert.match(offerText, /^\$\d+$/);
  const offer = Number(offerText.slice(1));
  assert.ok(Math.abs(offer - 300) <= 3, "asked " + offer);
  await sleep(500);
  await p.shot("06-pawn-shop-offer", ["get PawnShop.OfferPriceTexts[0].text"]);
  await p.click("PawnShop.AcceptOffer" + (await p.argsOf("PawnShop.AcceptOffer")));
  assert.equal(await p.pref("TotalAmount"), afterAuction + offer);
  await p.click("PawnShop.OkBtn3Press", 30);
  await sleep(1000);
  await p.shot("07-pawn-shop");

  // The progress as saved, then the page reloaded: the same money, inventory, shop and locks.
  const keys = ["TotalAmount", "TotalCards", "LockAuction1", "LockAuction2", "SlotName", "GameFirstTimePlay"];
  const before = {};
  for (const k of keys) before[k] = await p.pref(k);
  const cycleScript = await p.script();
  const saved = await p.savedFiles();
  const compared = await checkAgainstWindow(p, cycleScript, {}, "cycle", saved);
  const soundBefore = await page.evaluate(() => window.shutterbid.sound());
  assert.ok(soundBefore.played > 0, "no clip was played: " + JSON.stringify(soundBefore));
  console.log(`  ${input.name}: sound ${soundBefore.state}, ${soundBefore.played} clips played in the cycle`);
  await page.reload();
  await page.waitForFunction(() => window.shutterbid && window.shutterbid.started(), null, { timeout: 20000 });
  await begin();
  await p.reach("MainMenu");
  for (const k of keys) assert.equal(await p.pref(k), before[k], k + " after the reload");
  const kept = await p.savedFiles();
  for (const file of ["cardsData.json", "SellingCardsItemData.json", "ActiveSellingCardsItemData.json", "SellingItemData.json"])
    assert.deepEqual(JSON.parse(kept[file] ?? "null"), JSON.parse(saved[file] ?? "null"), file + " after the reload");
  assert.ok(saved["cardsData.json"], "the inventory was saved");
  await sleep(1000);
  await p.shot("08-after-reload");

  // A phone held upright: the game across the width, letterboxed.
  if (input.name === "touch") {
    await page.setViewportSize({ width: 390, height: 844 });
    await sleep(300);
    await p.shot("09-portrait");
    await page.setViewportSize(viewport);
  }
  compared.push(...(await checkAgainstWindow(p, await p.script(), saved, "after-reload")));
  const sound = await page.evaluate(() => window.shutterbid.sound());
  console.log(`  ${input.name}: after the reload, before a tap: sound ${sound.state}`);

  const log = await page.evaluate(() => window.shutterbid.log);
  assert.deepEqual(errors, []);
  assert.deepEqual(log.filter((l) => l.startsWith("[error]")), []);
  for (const [name, d] of compared)
    assert.ok(d.mean <= kMeanTolerance && d.far <= kFarCells,
      `${name} differs from the window's picture of the same frame: mean ${d.mean.toFixed(4)} (at most ${kMeanTolerance}), ` +
      `${(d.far * 100).toFixed(2)} % of cells more than ${kFar} apart (at most ${kFarCells * 100} %)`);
  console.log(`  ${input.name}: loaded in ${loadMs} ms; ${auctionFps.toFixed(1)} frames a second in the auction`);
  if (perFrame)
    console.log(`  ${input.name}: the page's main thread ${perFrame.ms.toFixed(2)} ms a frame in the bidding (${perFrame.frames} frames, ` +
      `${perFrame.whole} painted whole, ${perFrame.pixels} pixels painted a frame)`);
  await context.close();
}

test("the browser build plays a new player's cycle by mouse and by touch, and keeps it over a reload", { timeout: 600000 }, async () => {
  assert.ok(fs.existsSync(path.join(site, "shutterbid.wasm")), "no browser build in " + site + " (tools/web.sh builds it)");
  assert.ok(fs.existsSync(native), "no native program at " + native + " for the window's pictures");
  await inBrowser(async (browser, origin) => {
    await playCycle(browser, origin, mouse, { width: 1280, height: 720 });
    await playCycle(browser, origin, finger, { width: 844, height: 390 });
  });
});

// Twelve cards and twelve slots in the pawn shop, more than its slot row shows at once: the
// add-slot button each time and then the last slot are brought into view by the mouse wheel
// alone, and a finger dragging the row down takes it back to its start.
test("the pawn shop's long slot row scrolls by the wheel and by a finger", { timeout: 180000 }, async () => {
  await inBrowser(async (browser, origin) => {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true });
    const page = await context.newPage();
    await page.goto(origin + "/index.html?start=none");
    const prefs = {};
    for (const k of ["GameFirstTimePlay", "TutorialIndication", "InventoryHint", "PawnShopSlotHint", "PawnShopSlot2Hint", "PawnShopSlot3Hint"]) prefs[k] = 1;
    const cards = { cards: Array.from({ length: 12 }, (_, i) => ({ spriteName: String(i + 1), amount: 101 + i })) };
    await storeFiles(page, { "prefs.json": JSON.stringify(prefs), "cardsData.json": JSON.stringify(cards) });
    await openGame(page, origin + "/?seed=7&start=PawnShop");
    const p = new Player(page, mouse(page));
    await p.closeAds();
    const seen = async (binding) => (await p.attempt("locate " + binding)).ok;
    const frames = () => page.evaluate(() => new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res))));
    const [rowX, rowY] = await p.toPage(640, 355);
    // One notch at a time over the row (down is a positive deltaY), until the control shows.
    const wheelUntilSeen = async (binding, deltaY, notches = 24) => {
      await page.mouse.move(rowX, rowY);
      for (let i = 0; i < notches; i++) {
        if (await seen(binding)) return true;
        await page.mouse.wheel(0, deltaY);
        await frames();
      }
      return seen(binding);
    };
    const slotsNow = async () => (await p.game("buttons")).filter((r) => r[0] === "PawnShop.AddOfferBtn")
      .map((r) => r.slice(1).map((a) => " " + (typeof a === "string" ? `"${a}"` : JSON.stringify(a))).join(""));

    for (let i = 0; i < 12; i++) {
      assert.ok(await wheelUntilSeen("PawnShop.SlotAdd", 100), `the add-slot button after ${i} slots: ${p.lastError}`);
      await p.click("PawnShop.SlotAdd");
    }
    const slots = await slotsNow();
    assert.equal(slots.length, 12);
    const first = "PawnShop.AddOfferBtn" + slots[0], last = "PawnShop.AddOfferBtn" + slots[slots.length - 1];
    // Up to the row's start, where the last slot is out of view; then down to it by the wheel.
    assert.ok(await wheelUntilSeen(first, -100), "the first slot: " + p.lastError);
    for (let i = 0; i < 24 && (await seen(last)); i++) {
      await page.mouse.wheel(0, -100);
      await frames();
    }
    assert.ok(!(await seen(last)), "the last slot shows with the row at its start");
    assert.ok(await wheelUntilSeen(last, 100), "the last slot by the wheel: " + p.lastError);
    for (let i = 0; i < 6; i++) await page.mouse.wheel(0, 100);
    await frames();
    assert.ok(await seen(last), "the last slot at the row's end: " + p.lastError);

    // A finger dragging the row down brings it back to its start, where the last slot is out
    // of view again.
    const touch = await finger(page);
    const [, top] = await p.toPage(640, 150), [, bottom] = await p.toPage(640, 600);
    for (let i = 0; i < 4 && (await seen(last)); i++) {
      await touch.down([rowX, top]);
      for (let k = 1; k <= 8; k++) await touch.move([rowX, top + ((bottom - top) * k) / 8]);
      await touch.up();
      await frames();
    }
    assert.ok(!(await seen(last)), "the last slot still shows after dragging the row down");
    assert.ok(await seen(first), "the first slot after dragging the row down: " + p.lastError);
    await p.click(first);
    assert.ok((await p.game("buttons")).some((r) => r[0] === "PawnShop.RemoveFromInventory"), "the chooser opened");
    const log = await page.evaluate(() => window.shutterbid.log);
    assert.deepEqual(log.filter((l) => l.startsWith("[error]")), []);
    await context.close();
  });
});

// The saved files of one frame land together or not at all, even when the tab dies while they
// are being committed: each round writes the same new count into two files in one frame's commit
// and crashes the page's renderer at once; the next page finds both files equal, every time.
test("a tab killed while saving keeps the files of a frame together", { timeout: 120000 }, async () => {
  await inBrowser(async (browser, origin) => {
    const context = await browser.newContext();
    let advanced = 0, last = -1;
    for (let round = 0; round < 12; round++) {
      const page = await context.newPage();
      if (process.env.SHUTTERBID_WEB_DEBUG) console.log("round", round);
      await page.goto(origin + "/index.html?start=none");
      const state = await page.evaluate(async () => {
        const { BrowserStorage } = await import("/storage.js");
        const s = await BrowserStorage.open({ name: "crash-test" });
        await s.load();
        const a = s.text("prefs.json"), b = s.text("cardsData.json");
        const count = a === null ? 0 : Number(a);
        // A frame's step: both files, then the frame's commit; the page dies right after.
        const big = " ".repeat(1 << 20);
        s.files.set("prefs.json", new TextEncoder().encode(String(count + 1)));
        s.files.set("cardsData.json", new TextEncoder().encode(String(count + 1) + big));
        s.dirty.add("prefs.json");
        s.dirty.add("cardsData.json");
        s.commit();
        return { a, b: b === null ? null : b.trimEnd(), count };
      });
      assert.equal(state.a, state.b, `round ${round}: the two files of one frame differ`);
      if (state.count > last) advanced++;
      last = state.count;
      const cdp = await context.newCDPSession(page);
      const crashed = new Promise((resolve) => page.once("crash", resolve));
      cdp.send("Page.crash").catch(() => {});
      await crashed;
      await page.close().catch(() => {});
    }
    console.log(`  ${advanced} of 12 rounds found the previous round's commit landed`);
    await context.close();
  });
});

// A saved file the game cannot read is kept aside under a new name with its bytes, never reset.
test("an unreadable saved file in the browser's storage is kept aside", { timeout: 60000 }, async () => {
  await inBrowser(async (browser, origin) => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(origin + "/index.html?start=none");
    await storeFiles(page, { "cardsData.json": "{not json" });
    await openGame(page, origin + "/?seed=7&start=Inventory");
    await sleep(1000);
    await page.evaluate(() => window.shutterbid.saved());
    const names = await page.evaluate(() => window.shutterbid.files());
    const aside = names.filter((n) => n.startsWith("cardsData.json.unreadable-"));
    assert.equal(aside.length, 1, "kept aside: " + names.join(", "));
    assert.equal(await page.evaluate((n) => window.shutterbid.file(n), aside[0]), "{not json");
    const log = await page.evaluate(() => window.shutterbid.log);
    assert.ok(log.some((l) => l.includes("cardsData.json") && l.startsWith("[error]")), "the error names the file");
    await context.close();
  });
});
