// The page: loads the module and the content, reads the saved data out of IndexedDB, then runs
// one game frame per animation frame: input → sb_frame → the frame's drawing handed to the
// painter (painter.js, on a worker where the browser can move the canvas there) → the sound
// orders → committing the saved files that changed. The canvas keeps 16:9
// at the largest size the screen allows, with black bars (a phone held upright shows the game
// across its width). window.shutterbid gives tests the console and the page's figures.
import { MemoryFiles, makeWasi } from "./wasi.js";
import { BrowserStorage, holdDataFolder } from "./storage.js";
import { Sound } from "./sound.js";
import { EMOJI_FONT, EMOJI_PIXELS, FONT, H, W, nameOrders, pictureOrders, startPainting, takeTextSizes } from "./painter.js";
import { Speech } from "./speech.js";
import { siteCached } from "./offline.js";

const canvas = document.getElementById("game");
const status = document.getElementById("status");
const params = new URLSearchParams(location.search);
const dec = new TextDecoder();
const enc = new TextEncoder();
const log = [];

const files = new MemoryFiles();
const wasi = makeWasi(files, {
  onStdout: (l) => log.push(l),
  onStderr: (l) => { log.push(l); console.log(l); },
});
let exports = null;

function cstring(ptr) {
  const b = new Uint8Array(exports.memory.buffer);
  let end = ptr;
  while (b[end]) end++;
  return dec.decode(b.subarray(ptr, end));
}
function withString(text, fn) {
  const bytes = enc.encode(text);
  const ptr = exports.sb_alloc(bytes.length + 1);
  const b = new Uint8Array(exports.memory.buffer);
  b.set(bytes, ptr);
  b[ptr + bytes.length] = 0;
  try { return fn(ptr); } finally { exports.sb_free(ptr); }
}
function texts(ptr, size) {
  if (!size) return [];
  return dec.decode(new Uint8Array(exports.memory.buffer, ptr, size)).split("\0");
}

// ---- the canvas -----------------------------------------------------------------------------
// The canvas's size in pixels (the painter sets it) and where the 1280 x 720 canvas lies in it.
let view = { scale: 1, x: 0, y: 0, dpr: 1, width: 1, height: 1 };
function layout() {
  const dpr = window.devicePixelRatio || 1;
  const cw = Math.round(window.innerWidth * dpr), ch = Math.round(window.innerHeight * dpr);
  const scale = Math.min(cw / W, ch / H);
  view = { scale, x: (cw - W * scale) / 2, y: (ch - H * scale) / 2, dpr, width: cw, height: ch };
}
function toCanvas(clientX, clientY) {
  const r = canvas.getBoundingClientRect();
  const px = (clientX - r.left) * view.dpr, py = (clientY - r.top) * view.dpr;
  return [(px - view.x) / view.scale, (py - view.y) / view.scale];
}
function fromCanvas(x, y) {
  const r = canvas.getBoundingClientRect();
  return [r.left + (view.x + x * view.scale) / view.dpr, r.top + (view.y + y * view.scale) / view.dpr];
}


// The glyphs of pictures' emoji and text layers, for the module's painter (import
// shutterbid.glyph): with w = 0 the glyphs' box (as wide as they advance, as high as the font's
// line) as width << 16 | height, 0 when there is nothing to draw; else the glyphs in white,
// scaled from that box to w x h, written as RGBA into the module's memory at `out`.
const glyphCanvas = new OffscreenCanvas(1, 1);
const glyphCtx = glyphCanvas.getContext("2d", { willReadFrequently: true });
function glyph(emoji, textPtr, length, pixels, w, h, out) {
  const text = dec.decode(new Uint8Array(exports.memory.buffer, textPtr, length));
  const font = emoji ? `${EMOJI_PIXELS}px ${EMOJI_FONT}` : `bold ${pixels}px ${FONT}`;
  glyphCtx.setTransform(1, 0, 0, 1, 0, 0);
  glyphCtx.font = font;
  const m = glyphCtx.measureText(text);
  const ascent = m.fontBoundingBoxAscent || pixels * 0.928, descent = m.fontBoundingBoxDescent || pixels * 0.236;
  const bw = Math.min(32767, Math.ceil(m.width)), bh = Math.min(32767, Math.ceil(ascent + descent));
  if (!(bw > 0 && bh > 0)) return 0;
  if (w === 0) return (bw << 16) | bh;
  glyphCanvas.width = w;
  glyphCanvas.height = h;
  glyphCtx.setTransform(w / bw, 0, 0, h / bh, 0, 0);
  glyphCtx.font = font;
  glyphCtx.textBaseline = "alphabetic";
  glyphCtx.textAlign = "left";
  glyphCtx.fillStyle = "#fff";
  glyphCtx.fillText(text, 0, ascent);
  new Uint8Array(exports.memory.buffer, out, w * h * 4).set(glyphCtx.getImageData(0, 0, w, h).data);
  return 1;
}

// Pictures of layers, painted by the module at the size they cover on the screen (so that they
// are copied, not scaled) and tinted, handed to the painter, which keeps them as bitmaps. Which
// ones it keeps is decided here, in a store bounded in bytes, the least recently drawn let go
// first. A picture drawn at many sizes (a pop-up growing) is made at nearby ones after its
// first few, as the window does: at most an eighth larger.
const PICTURE_BYTES = 48 << 20;
const EXACT_SIZES = 6;
const pictures = new Map();  // key → bytes (0: it cannot be drawn), in the order last drawn
const sizesMade = new Map();
let pictureBytes = 0;
let letGo = [];  // keys let go, told to the painter after the frame that let them go
function bucket(v, exact) {
  const n = Math.min(2048, Math.max(1, Math.round(v)));
  if (n < 16 || exact) return n;
  const step = (1 << Math.floor(Math.log2(n))) / 8;
  return Math.ceil(n / step) * step;
}
function keep(key, bytes) {
  pictures.set(key, bytes);
  pictureBytes += bytes;
  for (const [k, b] of pictures) {
    if (pictureBytes <= PICTURE_BYTES || k === key) break;
    pictures.delete(k);
    pictureBytes -= b;
    if (b) letGo.push(k);
  }
}
function touch(key) {
  const bytes = pictures.get(key);
  if (bytes !== undefined) { pictures.delete(key); pictures.set(key, bytes); }
  return bytes;
}
// The key the painter knows the picture by, made and handed over on its first use; null when
// it cannot be drawn.
function pictureKey(path, w, h, r, g, b) {
  const plain = r >= 0.999 && g >= 0.999 && b >= 0.999;
  const tint = plain ? "" : `|${r.toFixed(3)},${g.toFixed(3)},${b.toFixed(3)}`;
  const exactW = bucket(w, true), exactH = bucket(h, true);
  const exact = `${path}|${exactW}|${exactH}${tint}`;
  let bytes = touch(exact);
  if (bytes !== undefined) return bytes ? exact : null;
  const few = (sizesMade.get(path) || 0) < EXACT_SIZES;
  const pw = few ? exactW : bucket(w, false), ph = few ? exactH : bucket(h, false);
  const key = `${path}|${pw}|${ph}${tint}`;
  bytes = touch(key);
  if (bytes !== undefined) return bytes ? key : null;
  sizesMade.set(path, (sizesMade.get(path) || 0) + 1);
  const ptr = withString(path, (p) => exports.sb_picture(p, pw, ph, plain ? 1 : r, plain ? 1 : g, plain ? 1 : b));
  if (!ptr) {
    keep(key, 0);
    return null;
  }
  const rgbaBytes = new Uint8ClampedArray(exports.memory.buffer.slice(ptr, ptr + pw * ph * 4));
  keep(key, pw * ph * 4);
  if (worker) worker.postMessage({ picture: key, w: pw, h: ph, pixels: rgbaBytes }, [rgbaBytes.buffer]);
  else painter.addPicture(key, pw, ph, rgbaBytes);
  return key;
}

// ---- painting -------------------------------------------------------------------------------
// The painter on a worker (the canvas handed to it), or on the page where the browser cannot
// hand a canvas over; ?paint=page keeps it on the page.
let worker = null, painter = null;
let posted = 0;  // frames handed to the painter
let painted = { frames: 0, whole: 0, pixels: 0 }, paintedUpTo = 0;
let paintWaits = [];
let textSizeWaits = [];  // window.shutterbid.textSizes() calls waiting for the worker's answer
function startPainter(opNames) {
  nameOrders(opNames);
  if (canvas.transferControlToOffscreen && typeof Worker !== "undefined" && params.get("paint") !== "page") {
    let w = null;
    try {
      w = new Worker("paint-worker.js", { type: "module" });
    } catch { w = null; }
    if (w) {
      const offscreen = canvas.transferControlToOffscreen();
      w.postMessage({ canvas: offscreen, opNames }, [offscreen]);
      w.onmessage = (e) => {
        if (e.data.noTicks) {
          ticks = false;
          requestAnimationFrame(frame);
          return;
        }
        if (e.data.tick !== undefined) {
          // The worker's clock, from its own origin.
          if (!stopped) frame(e.data.tick - performance.timeOrigin);
          return;
        }
        if (e.data.textSizes) {
          for (const resolve of textSizeWaits.splice(0)) resolve(e.data.textSizes);
          return;
        }
        painted = e.data.painted;
        paintedUpTo = e.data.number;
        paintWaits = paintWaits.filter((wait) => (wait.number <= paintedUpTo ? (wait.resolve(), false) : true));
      };
      w.onerror = (e) => {
        const message = "painting: " + (e.message || "the painter stopped");
        log.push("[error] " + message);
        // Seen as the page's own error, so that a painter that fails is not a blank game that looks fine.
        setTimeout(() => { throw new Error(message); });
      };
      worker = w;
      ticks = true;
      return;
    }
  }
  painter = startPainting(canvas, opNames);
}
// Hands the module's drawing of this frame to the painter: its orders copied out of the module's
// memory (which a picture being made may grow, detaching every view of it), its texts, and the
// frame's pictures, made first.
function paint() {
  layout();
  const live = new Float32Array(exports.memory.buffer, exports.sb_draw_ops());
  const { end, pictures: at } = pictureOrders(live);
  const ops = live.slice(0, end);
  const names = texts(exports.sb_draw_texts(), exports.sb_draw_texts_size());
  const keys = [];
  for (const i of at) {
    const w = ops[i + 3], h = ops[i + 4], a = ops[i + 9];
    if (w === 0 || h === 0 || a <= 0) continue;
    const key = pictureKey(names[ops[i]], Math.abs(w) * view.scale, Math.abs(h) * view.scale, ops[i + 6], ops[i + 7], ops[i + 8]);
    if (key) keys.push([i, key]);
  }
  const frame = { ops, texts: names, pictures: keys, number: ++posted,
    view: { scale: view.scale, x: view.x, y: view.y, width: view.width, height: view.height } };
  const gone = letGo;
  letGo = [];
  if (worker) {
    worker.postMessage({ frame }, [ops.buffer]);
    for (const key of gone) worker.postMessage({ drop: key });
  } else {
    painter.paint(frame);
    for (const key of gone) painter.dropPicture(key);
    painted = { ...painter.stats };
    paintedUpTo = posted;
  }
}

// ---- input ----------------------------------------------------------------------------------
let sound = null;
function pointer(kind, e) {
  if (!exports) return;
  if (e.pointerType === "mouse" && e.button !== 0 && kind !== 1) return;
  const [x, y] = toCanvas(e.clientX, e.clientY);
  // The mouse is one pointer; each finger its own.
  const id = e.pointerType === "mouse" ? -1 : e.pointerId;
  // A finger reaches a small control from anywhere in a square of 44 CSS pixels around it; the
  // mouse only on the control itself.
  if (kind === 0) exports.sb_min_target_size(e.pointerType === "mouse" ? 0 : (44 * view.dpr) / view.scale);
  exports.sb_pointer(kind, id, x, y);
  e.preventDefault();
}
canvas.addEventListener("pointerdown", (e) => {
  // Browsers start sound only after a gesture: the first tap starts it.
  if (sound) sound.unlock();
  canvas.setPointerCapture(e.pointerId);
  pointer(0, e);
});
canvas.addEventListener("pointermove", (e) => pointer(1, e));
canvas.addEventListener("pointerup", (e) => pointer(2, e));
canvas.addEventListener("pointercancel", (e) => pointer(2, e));
canvas.addEventListener("contextmenu", (e) => e.preventDefault());
// The wheel in notches, up positive: a notch is 100 pixels or 3 lines of the page's scrolling.
canvas.addEventListener("wheel", (e) => {
  if (!exports) return;
  e.preventDefault();
  const [x, y] = toCanvas(e.clientX, e.clientY);
  const perNotch = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
  exports.sb_wheel(x, y, -e.deltaY / perNotch);
}, { passive: false });
window.addEventListener("keydown", (e) => {
  if (sound) sound.unlock();  // a key is a gesture too: a keyboard player hears the game
  if (e.key === "Escape" && exports && !e.repeat) exports.sb_back_key();
});
document.addEventListener("visibilitychange", () => {
  if (!exports) return;
  exports.sb_background(document.hidden ? 1 : 0);
  if (sound) sound.setBackground(document.hidden);
});

// ---- the frame loop -------------------------------------------------------------------------
const stats = { loadMs: 0, frames: 0, frameTimes: [] };
let storage = null;
let last = 0;
// The painter's worker ticks the frames from its own animation frames where it has them, so
// that the page's main thread has no animation frames of its own to run (their rendering steps
// cost it more than the game's frame); else the page's animation frames do.
let ticks = false, stopped = false;
function frame(now) {
  const dt = last ? (now - last) / 1000 : 1 / 60;
  last = now;
  const running = exports.sb_frame(dt);
  paint();
  if (sound) sound.play(new Float32Array(exports.memory.buffer, exports.sb_sound_ops(), exports.sb_sound_ops_size()),
    texts(exports.sb_sound_texts(), exports.sb_sound_texts_size()));
  for (const url of cstring(exports.sb_opened_urls()).split("\n").filter(Boolean)) window.open(url, "_blank", "noopener");
  storage.commit();
  stats.frames++;
  stats.frameTimes.push(now);
  if (stats.frameTimes.length > 600) stats.frameTimes.shift();
  if (stats.frames === 1) {
    stats.loadMs = performance.now();
    status.remove();
  }
  if (!running) stopped = true;
  else if (!ticks) requestAnimationFrame(frame);
}

async function main() {
  // The files come from the site's offline copy once it is there; the data folder is this
  // tab's alone, or the tab waits, writing nothing, while another one has it open.
  await siteCached();
  await holdDataFolder("shutterbid", () => {
    status.textContent = "Shutterbid is open in another tab. Close it to play here; this tab saves nothing meanwhile.";
  });
  status.textContent = "Loading…";
  const [module, content] = await Promise.all([
    WebAssembly.compileStreaming(fetch("shutterbid.wasm")),
    fetch("content.json").then((r) => r.json()),
  ]);
  for (const [path, text] of Object.entries(content)) files.write("/content/" + path, enc.encode(text));
  storage = await BrowserStorage.open({ onError: (m) => { log.push("[error] " + m); console.error(m); } });
  await storage.load();
  const instance = await WebAssembly.instantiate(module, {
    wasi_snapshot_preview1: wasi.imports,
    storage: storage.imports(),
    shutterbid: { online: () => (navigator.onLine ? 1 : 0), glyph },
  });
  exports = instance.exports;
  wasi.setMemory(exports.memory);
  storage.memory = exports.memory;
  exports._initialize();
  startPainter(JSON.parse(cstring(exports.sb_draw_op_names())));
  sound = new Sound((name) => {
    const ptr = withString(name, (p) => exports.sb_clip_samples(p));
    const n = exports.sb_clip_samples_size();
    return n ? { data: new Float32Array(exports.memory.buffer.slice(ptr, ptr + n * 4)), rate: exports.sb_sound_rate() } : null;
  });
  sound.speech = new Speech(JSON.parse(content["voices.json"] || "{}"));
  sound.speech.onLine = (name, text) => window.shutterbid.onLine && window.shutterbid.onLine(name, text);
  const seed = Number(params.get("seed") || 0) >>> 0;
  // ?steps=fixed: a step of 1/60 s per animation frame, held until the console's `release`.
  const fixedSteps = params.get("steps") === "fixed" ? 1 : 0;
  if (!withString(params.get("start") || "", (p) => exports.sb_start(p, seed, fixedSteps))) {
    status.textContent = "Unknown scene " + params.get("start");
    return;
  }
  if (ticks) worker.postMessage({ tick: true });
  else requestAnimationFrame(frame);
}

// What tests and anyone checking a build use: the console, and the page's own figures.
window.shutterbid = {
  ready: main().then(() => true, (e) => { status.textContent = "Cannot start: " + e.message; throw e; }),
  // One console line; its answers (parsed JSON, one per line), or an Error with the console's reason.
  console(line) {
    const out = withString(line, (p) => cstring(exports.sb_console(p)));
    const lines = out.split("\n").filter(Boolean);
    const error = lines.find((l) => l.startsWith("error: "));
    if (error) throw new Error(error.slice(7));
    return lines.map((l) => JSON.parse(l));
  },
  // A point of the 1280 x 720 canvas in the page's CSS pixels.
  toPage: (x, y) => fromCanvas(x, y),
  // CSS pixels a canvas unit; the module's exports (phone.js sets its minimum hit size).
  scale: () => view.scale / view.dpr,
  module: () => exports,
  // A tap at a point of the canvas, through the page's own pointer input (the accessibility
  // mirror's presses: pointer -2, the keyboard's).
  tap(x, y) {
    if (!exports) return;
    exports.sb_pointer(0, -2, x, y);
    exports.sb_pointer(2, -2, x, y);
  },
  onLine: null,
  // [label, CSS pixels of its smallest words] of every label drawn since the last call, the
  // smallest first.
  // The smallest size of each label's words drawn since the last call, in CSS px (where the
  // painter runs on a worker, it is asked).
  async textSizes() {
    const scale = view.scale / view.dpr;
    const seen = worker
      ? await new Promise((resolve) => { textSizeWaits.push(resolve); worker.postMessage({ textSizes: true }); })
      : takeTextSizes();
    return seen.map(([t, size]) => [t, size * scale]).sort((a, b) => a[1] - b[1]);
  },
  stats,
  // How the canvas was painted since the page opened: frames, those painted whole, pixels painted.
  painted: () => ({ ...painted }),
  // Settles when every frame handed to the painter so far is on the canvas.
  painting: () => new Promise((resolve) => {
    if (paintedUpTo >= posted) resolve();
    else paintWaits.push({ number: posted, resolve });
  }),
  log,
  fps() {
    const t = stats.frameTimes;
    return t.length < 2 ? 0 : ((t.length - 1) * 1000) / (t[t.length - 1] - t[0]);
  },
  saved: () => storage.settled(),
  // A saved file's text as stored now (null when there is none).
  file: (name) => storage.text(name),
  files: () => [...storage.files.keys()].sort(),
  started: () => exports !== null && stats.frames > 0,
  // Whether sound has started (after the first tap) and how many clips it has played.
  sound: () => ({ state: sound && sound.context ? sound.context.state : "off", played: sound ? sound.played : 0 }),
};
