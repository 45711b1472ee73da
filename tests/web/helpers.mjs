// What the browser tests of the site as served share: Debian's Chromium headless (driven by
// playwright-core), the site served by tools/serve.py exactly as `tools/play.sh --web` serves
// it (precompressed files, every answer logged with its bytes), and a player who finds controls
// through the page's console and taps them with a finger.
//
//   SHUTTERBID_WEB_SITE   the built site (default build-web/site)
//   CHROMIUM              the browser (default: chromium on PATH)
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const site = path.resolve(process.env.SHUTTERBID_WEB_SITE || path.join(root, "build-web/site"));
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  throw new Error("no chromium on PATH (tools/setup.sh installs Debian's); set CHROMIUM to another");
}

// tools/serve.py on a free port of 127.0.0.1, serving `folder`. `answers` collects every answer
// it gave: { method, path, status, bytes, coding }.
export async function serve(folder = site) {
  const child = spawn("python3", [path.join(root, "tools/serve.py"), folder, "0"], {
    env: { ...process.env, SHUTTERBID_SERVE_LOG: "1" },
    stdio: ["ignore", "pipe", "pipe"],
  });
  const answers = [];
  let rest = "";
  child.stderr.on("data", (d) => {
    rest += d;
    const lines = rest.split("\n");
    rest = lines.pop();
    for (const l of lines) {
      const [method, p, status, bytes, coding] = l.split(" ");
      if (coding !== undefined) answers.push({ method, path: p, status: Number(status), bytes: Number(bytes), coding });
      else if (l.trim()) console.error("  serve.py: " + l);
    }
  });
  const origin = await new Promise((resolve, reject) => {
    child.once("exit", (code) => reject(new Error("tools/serve.py stopped: " + code)));
    child.stdout.once("data", (d) => resolve(String(d).trim().replace(/\/$/, "")));
  });
  const stopped = new Promise((resolve) => child.once("exit", resolve));
  // stop(): the server is gone once it resolves (nothing listens on its port any more).
  return { origin, answers, close: () => child.kill(), stop: () => (child.kill(), stopped) };
}

const kArgs = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
  "--disable-component-update", "--disable-sync"];

export async function launch() {
  return chromium.launch({ executablePath: findChromium(), args: kArgs });
}

// A browser with a profile of its own on disk, as a player's is: Chromium installs no app from
// a throw-away (incognito) context. `close()` closes it and removes the profile.
export async function launchProfile(options = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "sb-profile-"));
  const context = await chromium.launchPersistentContext(dir, { executablePath: findChromium(), args: kArgs, ...options });
  return {
    context,
    async close() {
      await context.close();
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

export const frames = (page) => page.evaluate(() => new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res))));

// Opens the game at `url` and waits for its first frame.
// The page may load itself again on the way (a new build taking over): asked again there.
export async function openGame(page, url, timeout = 30000) {
  if (url) await page.goto(url);
  for (const end = Date.now() + timeout; ; ) {
    try {
      if (await page.evaluate(() => !!(window.shutterbid && window.shutterbid.started()))) return;
    } catch (e) {
      if (!/context was destroyed|navigat/i.test(String(e.message))) throw e;
    }
    if (Date.now() > end) throw new Error("the game did not start at " + (url || page.url()));
    await sleep(100);
  }
}

// A player of one page: the console's answers, and taps by `tapAt(binding, answer)`.
export class Player {
  constructor(page, tapAt) {
    this.page = page;
    this.tapAt = tapAt;
    this.lastError = "";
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
  // Taps a control once a player could; false (reason in lastError) if not now.
  async tapNow(binding) {
    const r = await this.attempt("locate " + binding);
    if (!r.ok) return false;
    if (!(await this.tapAt(binding, r.value[0]))) return false;
    await frames(this.page);
    return true;
  }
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
  async closeAds(seconds = 3) {
    for (const end = Date.now() + seconds * 1000; Date.now() < end; ) {
      if (await this.tapNow("AdsSandbox.CloseAd")) return;
      await sleep(100);
    }
  }
  async argsOf(operation) {
    for (const row of await this.game("buttons")) {
      if (row[0] !== operation) continue;
      return row.slice(1).map((a) => " " + (typeof a === "string" ? `"${a}"` : JSON.stringify(a))).join("");
    }
    throw new Error(operation + " cannot be used now");
  }
}
