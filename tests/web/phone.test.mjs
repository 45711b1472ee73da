// The site as a phone gets it, served by tools/serve.py as `tools/play.sh --web` serves it:
// what a first visit costs over the wire, that Chromium finds it installable, that after that one
// visit it loads and plays with the network off, at 844 x 390 by a finger that taps only within
// hit areas of at least 44 CSS pixels, and that a new build is picked up on the next visit. The
// server itself: precompressed files sent with their encoding, nothing outside the site.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { Player, frames, launch, launchProfile, openGame, root, serve, site, sleep } from "./helpers.mjs";

const kFingerCssPx = 44;
const kFirstVisitBytes = 0.6e6;

// One finger through the DevTools protocol's touch events, tapping a control's centre once the
// page's console shows its hit area is a fingertip's size at the page's scale.
async function fingerPlayer(page) {
  const cdp = await page.context().newCDPSession(page);
  const touch = (type, points) => cdp.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  const smallest = { css: Infinity, binding: "" };
  const smallestText = { css: Infinity, text: "" };
  const p = new Player(page, async (binding, at) => {
    // The smallest text drawn since the last tap, of the game's own (the ads' stand-in banner
    // shows a third party's words).
    for (const [text, css] of await page.evaluate(() => window.shutterbid.textSizes()))
      if (!/^Test banner/.test(text) && css < smallestText.css) Object.assign(smallestText, { css, text });
    assert.ok(Array.isArray(at.hit) && at.hit.length === 4,
      `locate ${binding} answers no hit area (${JSON.stringify(at)}): the page sets no minimum hit size`);
    const scale = await page.evaluate(() => window.shutterbid.scale());
    const css = Math.min(at.hit[2], at.hit[3]) * scale;
    if (css < smallest.css) Object.assign(smallest, { css, binding });
    assert.ok(css >= kFingerCssPx - 0.01, `${binding}: a hit area of ${css.toFixed(1)} CSS px (at least ${kFingerCssPx})`);
    const [x, y] = await page.evaluate(([x, y]) => window.shutterbid.toPage(x, y), [at.x, at.y]);
    await touch("touchStart", [{ x, y }]);
    await touch("touchEnd", []);
    return true;
  });
  p.touch = touch;
  p.smallest = smallest;
  p.smallestText = smallestText;
  // The page's main-thread time a frame over two seconds of the page left to itself (the
  // DevTools protocol's task time, which counts script, style, layout and paint alike).
  p.mainThreadPerFrame = async () => {
    await cdp.send("Performance.enable");
    const sample = async () => {
      const { metrics } = await cdp.send("Performance.getMetrics");
      const frames = await page.evaluate(() => window.shutterbid.stats.frames);
      return { task: metrics.find((m) => m.name === "TaskDuration").value, frames };
    };
    const a = await sample();
    await sleep(2000);
    const b = await sample();
    return b.frames > a.frames ? ((b.task - a.task) * 1000) / (b.frames - a.frames) : NaN;
  };
  return p;
}

// A new player's first cycle, every control tapped by the finger: consent, the welcome, the
// first auction won, two items kept, one sold in the pawn shop at a price set by dragging.
async function playCycle(p) {
  await p.game("net lan");
  await p.click("AdsSandbox.Consent", 10);
  await p.reach("MainMenu");
  await p.click("MainMenu.OkBtnPress", 15);
  assert.equal(await p.pref("TotalAmount"), 1000);
  await p.click("MainMenu.PlayBtn");
  await p.reach("SelectionScene");
  await p.closeAds();
  const fee = await p.get("SelectionScene.LevelAmount[0]");
  await p.click("SelectionScene.LevelBtnPress 0");
  await p.reach("GamePlay1");
  assert.equal(await p.pref("TotalAmount"), 1000 - fee);
  await p.click("GameController.OkBtnPress", 30);
  await p.click("GameController.SearchPrice 0", 5);
  if (p.mainThreadPerFrame) p.auctionMs = await p.mainThreadPerFrame();
  const beforeSale = await p.pref("TotalAmount");
  let won = false;
  for (const end = Date.now() + 90000; Date.now() < end && !won; ) {
    await p.tapNow("GameController.BidBtnPress");
    won = await p.tapNow("GameController.OkBtn3Press");
    if (!won) await sleep(100);
  }
  assert.ok(won, "the unit was not won: " + p.lastError);
  const price = await p.get("GameController.LastBidNumber");
  assert.equal(await p.pref("TotalAmount"), beforeSale - price);
  await p.click("GameController.CollectAllItemBtnPress", 5);
  await p.click("GameController.ContinueBtnPress", 20);
  await p.click("GameController.OkBtn2Press", 30);
  await p.click("TakeItemsToInventary.CollectCards 0");
  await p.click("TakeItemsToInventary.CollectCards 3");
  await p.click("TakeItemsToInventary.TakeInventoryBtn");
  await p.click("TakeItemsToInventary.BadProfitBtn");
  await p.reach("Inventory");
  await p.closeAds();
  assert.equal(await p.pref("TotalCards"), 2);
  const afterAuction = await p.pref("TotalAmount");
  await p.click("InventoryData.OkBtnPress", 30);
  await p.click("InventoryData.PawnshopBtnPress");
  await p.reach("PawnShop");
  await p.closeAds();
  await p.click("PawnShop.OkBtnPress", 30);
  await p.click("PawnShop.SlotAdd");
  await p.click("PawnShop.AddOfferBtn 0");
  await p.click("PawnShop.RemoveFromInventory 64 220 64");
  await p.click("PawnShop.OkBtn2Press", 30);
  // The price by a finger on the slider.
  const slider = "PawnShop.OnSliderValueChanged" + (await p.argsOf("PawnShop.OnSliderValueChanged"));
  const [op, ...args] = slider.split(" ");
  for (let i = 0; ; i++) {
    const [h] = await p.game(`handle ${op} 300 ${args.join(" ")}`);
    if (Math.abs(h.value - 300) <= 6) break;
    assert.ok(i < 5, "the slider holds " + h.value);
    const page = p.page, toPage = ([x, y]) => page.evaluate(([x, y]) => window.shutterbid.toPage(x, y), [x, y]);
    const [fx, fy] = await toPage([h.from.x, h.from.y]), [tx, ty] = await toPage([h.to.x, h.to.y]);
    await p.touch("touchStart", [{ x: fx, y: fy }]);
    for (let k = 1; k <= 6; k++) await p.touch("touchMove", [{ x: fx + ((tx - fx) * k) / 6, y: fy + ((ty - fy) * k) / 6 }]);
    await p.touch("touchEnd", []);
    await frames(page);
  }
  await p.click("PawnShop.PriceDoneBtn" + (await p.argsOf("PawnShop.PriceDoneBtn")));
  await p.click("PawnShop.CheckOrderBtn 0");
  const offer = Number((await p.get("PawnShop.OfferPriceTexts[0].text")).slice(1));
  await p.click("PawnShop.AcceptOffer" + (await p.argsOf("PawnShop.AcceptOffer")));
  assert.equal(await p.pref("TotalAmount"), afterAuction + offer);
}

test("a first visit is small and installable; then the game plays offline at 844 x 390 by a finger on 44 px targets", { timeout: 600000 }, async () => {
  assert.ok(fs.existsSync(path.join(site, "sw.js")), "no service worker in " + site + " (tools/web.sh makes it)");
  const server = await serve();
  const browser = await launchProfile({ viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  try {
    const context = browser.context;
    const page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on("pageerror", (e) => errors.push(e.message));
    const opened = Date.now();
    await openGame(page, server.origin + "/?seed=7");
    const loadMs = Date.now() - opened;
    assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), "the service worker is not in charge");
    await sleep(500);
    const firstVisit = server.answers.reduce((n, a) => n + a.bytes, 0);
    const wasm = server.answers.filter((a) => a.path.startsWith("/shutterbid.wasm"));
    assert.ok(wasm.length >= 1 && wasm.every((a) => a.coding === "br"), "the module went as " + JSON.stringify(wasm));
    console.log(`  first visit: ${(firstVisit / 1e6).toFixed(3)} MB over the wire in ${server.answers.length} answers ` +
      `(the module ${wasm.length} time(s)); first frame after ${loadMs} ms`);
    assert.ok(firstVisit <= kFirstVisitBytes, `${firstVisit} bytes on a first visit (at most ${kFirstVisitBytes})`);

    const cdp = await context.newCDPSession(page);
    const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, [], "installability errors");
    const manifest = await page.evaluate(async () => (await fetch("manifest.webmanifest")).json());
    assert.equal(manifest.orientation, "landscape");
    assert.equal(manifest.display, "standalone");
    for (const icon of manifest.icons) {
      const size = await page.evaluate(async (src) => {
        const b = await createImageBitmap(await (await fetch(src)).blob());
        return `${b.width}x${b.height}`;
      }, icon.src);
      assert.equal(size, icon.sizes, icon.src);
    }

    // No network from here on, the server gone too (the browser's own check for a new service
    // worker is not held by the page's offline switch): the page comes from the worker's copy.
    await context.setOffline(true);
    await server.stop();
    const reopened = Date.now();
    await page.reload();
    await openGame(page, null);
    console.log(`  offline reload: first frame after ${Date.now() - reopened} ms`);
    const p = await fingerPlayer(page);
    await playCycle(p);
    assert.ok(p.smallestText.css >= 11 - 0.01, `text drawn at ${p.smallestText.css.toFixed(1)} CSS px: ${JSON.stringify(p.smallestText.text)}`);
    console.log(`  offline cycle by touch: the smallest hit area tapped ${p.smallest.css.toFixed(1)} CSS px (${p.smallest.binding}), ` +
      `the smallest text ${p.smallestText.css.toFixed(1)} CSS px (${JSON.stringify(p.smallestText.text)}); ` +
      `the main thread ${p.auctionMs.toFixed(2)} ms a frame in the auction's bidding`);
    // The first tap took the page to full screen; held upright, the page asks to turn the phone.
    assert.equal(await page.evaluate(() => document.fullscreenElement === document.documentElement), true, "not full screen after the first tap");
    await page.setViewportSize({ width: 390, height: 844 });
    await sleep(300);
    const turn = await page.evaluate(() => {
      const t = document.getElementById("turn"), r = t.getBoundingClientRect();
      return { shown: getComputedStyle(t).display !== "none", top: r.top, text: t.textContent };
    });
    assert.ok(turn.shown && /Turn your phone/.test(turn.text), "upright, nothing asks to turn the phone: " + JSON.stringify(turn));
    assert.ok(turn.top >= 844 / 2 + (390 * 9) / 16 / 2 - 1, "the prompt covers the game: " + JSON.stringify(turn));
    const log = await page.evaluate(() => window.shutterbid.log);
    assert.deepEqual(log.filter((l) => l.startsWith("[error]")), []);
    assert.deepEqual(errors, []);
  } finally {
    await browser.close();
    server.close();
  }
});

// A copy of the site is visited, then built anew (a changed script, its service worker and
// compressed copies made again as tools/web.sh makes them): the next visit runs the new build.
test("a new build is picked up on the next visit", { timeout: 120000 }, async () => {
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "sb-site-"));
  fs.cpSync(site, copy, { recursive: true });
  const server = await serve(copy);
  const browser = await launch();
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await openGame(page, server.origin + "/?seed=7");
    assert.equal(await page.evaluate(() => window.shutterbidBuild), undefined);
    fs.appendFileSync(path.join(copy, "shutterbid.js"), '\nwindow.shutterbidBuild = "second";\n');
    execFileSync("node", [path.join(root, "frontends/web/site.mjs"), copy], { stdio: "ignore" });
    const answers = server.answers.length;
    await openGame(page, server.origin + "/?seed=7");
    assert.equal(await page.evaluate(() => window.shutterbidBuild), "second", "the next visit still runs the old build");
    const fetched = server.answers.slice(answers).map((a) => a.path);
    assert.ok(!fetched.includes("/shutterbid.wasm"), "the unchanged module was fetched again: " + fetched.join(", "));
    await context.close();
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

function get(origin, p, headers = {}, method = "GET") {
  return new Promise((resolve, reject) => {
    // The path goes as written (a URL would resolve its dots first).
    const { hostname, port } = new URL(origin);
    const req = http.request({ hostname, port, path: p, method, headers }, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on("error", reject);
    req.end();
  });
}

test("the server sends the precompressed copy the browser accepts, and nothing outside the site", { timeout: 30000 }, async () => {
  const server = await serve();
  try {
    const wasm = fs.readFileSync(path.join(site, "shutterbid.wasm"));
    const cases = [
      { accept: "gzip, deflate, br", coding: "br" },
      { accept: "gzip", coding: "gzip" },
      { accept: "br;q=0, gzip;q=0.5", coding: "gzip" },
      { accept: "", coding: undefined },
      { accept: "identity", coding: undefined },
    ];
    for (const { accept, coding } of cases) {
      const r = await get(server.origin, "/shutterbid.wasm", { "Accept-Encoding": accept });
      assert.equal(r.status, 200);
      assert.equal(r.headers["content-encoding"], coding, accept);
      assert.equal(r.headers["content-type"], "application/wasm");
      const body = coding === "br" ? (await import("node:zlib")).brotliDecompressSync(r.body)
        : coding === "gzip" ? (await import("node:zlib")).gunzipSync(r.body) : r.body;
      assert.ok(body.equals(wasm), "the module as sent for " + JSON.stringify(accept));
    }
    const head = await get(server.origin, "/manifest.webmanifest", { "Accept-Encoding": "br" }, "HEAD");
    assert.equal(head.headers["content-type"], "application/manifest+json");
    assert.equal(head.body.length, 0);
    assert.equal((await get(server.origin, "/")).headers["content-type"], "text/html; charset=utf-8");
    // Outside the site, by any spelling: refused.
    fs.writeFileSync(path.join(site, "..", "outside.txt"), "secret");
    for (const p of ["/../outside.txt", "/%2e%2e/outside.txt", "/icons/..%2f..%2foutside.txt", "/icons/%2e%2e/%2e%2e/outside.txt",
      "/..%5coutside.txt", "/%00", "/icons", "/nothing-here.js"])
      assert.equal((await get(server.origin, p)).status, 404, p);
    fs.rmSync(path.join(site, "..", "outside.txt"));
    assert.ok((await get(server.origin, "/", {}, "POST")).status >= 400, "a POST is refused");
  } finally {
    server.close();
  }
});
