// The page: loads the module and the content, reads the saved data out of IndexedDB, then runs
// one game frame per animation frame: input → sb_frame → painting the frame's drawing on the
// canvas → the sound orders → committing the saved files that changed. The canvas keeps 16:9
// at the largest size the screen allows, with black bars (a phone held upright shows the game
// across its width). window.shutterbid gives tests the console and the page's figures.
import { MemoryFiles, makeWasi } from "./wasi.js";
import { BrowserStorage, holdDataFolder } from "./storage.js";
import { Sound } from "./sound.js";
import { Speech } from "./speech.js";
import { siteCached } from "./offline.js";
import { Art } from "./art.js";

const W = 1280, H = 720;
const canvas = document.getElementById("game");
const ctx = canvas.getContext("2d");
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
let art = null;
// The drawing ops by name ({End: 0, Rect: 1, ...}), as the module numbers them.
let OP = null;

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
let view = { scale: 1, x: 0, y: 0, dpr: 1 };
function layout() {
  const dpr = window.devicePixelRatio || 1;
  const cw = Math.round(window.innerWidth * dpr), ch = Math.round(window.innerHeight * dpr);
  if (canvas.width !== cw || canvas.height !== ch) { canvas.width = cw; canvas.height = ch; }
  const scale = Math.min(cw / W, ch / H);
  view = { scale, x: (cw - W * scale) / 2, y: (ch - H * scale) / 2, dpr };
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

const rgba = (r, g, b, a) =>
  `rgba(${Math.round(Math.min(1, Math.max(0, r)) * 255)},${Math.round(Math.min(1, Math.max(0, g)) * 255)},` +
  `${Math.round(Math.min(1, Math.max(0, b)) * 255)},${Math.min(1, Math.max(0, a))})`;
const FONT = '"DejaVu Sans", "Noto Sans", Arial, sans-serif';
const EMOJI_FONT = '"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif';
const fontOf = (size, bold, italic) => `${italic ? "italic " : ""}${bold ? "bold " : ""}${size}px ${FONT}`;

function place(cx, cy, angle) {
  ctx.translate(cx, cy);
  if (angle) ctx.rotate((-angle * Math.PI) / 180);
}

// An emoji fitted into a square of `size`, as the window scales the font's glyph.
const emojiFit = new Map();
function emojiFontSize(emoji, size) {
  let k = emojiFit.get(emoji);
  if (k === undefined) {
    ctx.font = `100px ${EMOJI_FONT}`;
    const m = ctx.measureText(emoji);
    const h = (m.actualBoundingBoxAscent || 0) + (m.actualBoundingBoxDescent || 0);
    k = 100 / Math.max(1, m.width, h);
    emojiFit.set(emoji, k);
  }
  return size * k;
}

// Labels: the spans laid out in words, wrapped to the label's rect and set smaller, as far as a
// third, until they fit — as the window lays them out — and kept by their look.
const labels = new Map();
function layoutLabel(spans, boxW, boxH) {
  const key = JSON.stringify(spans) + "|" + boxW + "|" + boxH;
  let l = labels.get(key);
  if (l) return l;
  const maxWidth = boxW > 0 ? boxW : 1 << 20;
  let shrink = 1;
  for (let attempt = 0; attempt < 8; attempt++) {
    let fits = true;
    const lines = [{ pieces: [], width: 0, height: 0, ascent: 0 }];
    const newLine = (size) => {
      const line = lines[lines.length - 1];
      if (line.pieces.length === 0) {
        line.height = Math.max(line.height, size * 1.164);
        line.ascent = Math.max(line.ascent, size * 0.928);
      }
      lines.push({ pieces: [], width: 0, height: 0, ascent: 0 });
    };
    for (const s of spans) {
      const size = Math.round(s.size * shrink);
      if (s.lineBreak) { newLine(size); continue; }
      ctx.font = fontOf(size, s.bold, s.italic);
      for (const word of s.text.match(/[^ ]+ *| +/g) || []) {
        const trimmed = word.replace(/ +$/, "");
        const w = trimmed ? ctx.measureText(trimmed).width : 0;
        const full = ctx.measureText(word).width;
        let line = lines[lines.length - 1];
        if (line.pieces.length && line.width + w > maxWidth) { newLine(size); line = lines[lines.length - 1]; }
        if (w > maxWidth) fits = false;
        if (!line.pieces.length && w === 0) continue;
        line.pieces.push({ text: trimmed, x: line.width, w, font: ctx.font, color: s.color, size });
        line.width += full;
        line.height = Math.max(line.height, size * 1.164);
        line.ascent = Math.max(line.ascent, size * 0.928);
      }
    }
    let width = 1, height = 0;
    for (const line of lines) {
      if (line.pieces.length) { const last = line.pieces[line.pieces.length - 1]; line.width = Math.max(1, last.x + last.w); }
      if (line.height === 0) {
        const size = Math.round((spans[0] ? spans[0].size : 28) * shrink);
        line.height = size * 1.164;
        line.ascent = size * 0.928;
      }
      width = Math.max(width, line.width);
      height += line.height;
    }
    if (boxH > 0 && height > boxH * 1.05) fits = false;
    l = { lines, width, height };
    if (fits || shrink < 0.4) break;
    shrink *= 0.88;
  }
  if (labels.size > 4000) labels.clear();
  labels.set(key, l);
  return l;
}

// The size each label's smallest words were drawn at (canvas units) since the page last asked
// (`window.shutterbid.textSizes()`): how small the words a player must read come out on a phone.
// The largest of its frames, so that a label growing in or shrinking away counts at its full size.
let textSizes = new Map();
function noteTextSize(text, size) {
  const seen = textSizes.get(text);
  if (seen === undefined || size > seen) textSizes.set(text, size);
  if (textSizes.size > 2000) textSizes.clear();
}

function drawLabel(align, cx, cy, rw, rh, angle, scale, boxW, boxH, tint, spans) {
  const l = layoutLabel(spans, boxW, boxH);
  const slack = rw - l.width * scale;
  const shift = align === 0 ? -slack / 2 : align === 2 ? slack / 2 : 0;
  ctx.save();
  place(cx, cy, angle);
  ctx.translate(shift, 0);
  ctx.scale(scale, scale);
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "left";
  // For the phone's check of the smallest text a player reads: the label's smallest piece.
  if (tint[3] >= 0.5) {
    let smallest = Infinity;
    for (const line of l.lines) for (const p of line.pieces) if (p.text && p.color[3] >= 0.5) smallest = Math.min(smallest, p.size);
    if (smallest < Infinity) noteTextSize(spans.map((s) => s.text).join(""), smallest * scale);
  }
  let y = -l.height / 2;
  for (const line of l.lines) {
    const offset = -l.width / 2 + ((l.width - line.width) * Math.min(2, Math.max(0, align))) / 2;
    for (const p of line.pieces) {
      const [r, g, b, a] = p.color;
      ctx.font = p.font;
      ctx.fillStyle = rgba(r * tint[0], g * tint[1], b * tint[2], a * tint[3]);
      ctx.fillText(p.text, offset + p.x, y + line.ascent);
    }
    y += line.height;
  }
  ctx.restore();
}

// A ring round a still rect, as the window's: full on a rim of 1.5 units inside the rect's
// rounded edge, then falling softly (0.85 of the square of what is left of the width) outside
// it, drawn as one-unit bands of the rounded rect grown by their distance from the edge.
function drawGlow(cx, cy, w, h, radius, width, r, g, b, strength) {
  const band = (d, lineWidth, alpha) => {
    if (alpha <= 0) return;
    ctx.strokeStyle = rgba(r, g, b, alpha * strength);
    ctx.lineWidth = lineWidth;
    ctx.beginPath();
    ctx.roundRect(cx - w / 2 - d, cy - h / 2 - d, w + 2 * d, h + 2 * d, Math.max(0, radius + d));
    ctx.stroke();
  };
  ctx.save();
  band(-0.75, 1.5, 1);
  for (let d = 0.5; d < width; d += 1) {
    const fall = Math.max(0, 1 - d / width);
    band(d, 1, Math.min(1, 0.85 * fall * fall + Math.max(0, Math.min(1, 0.5 - d))));
  }
  ctx.restore();
}

function paint() {
  layout();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.fillStyle = "#000";
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  ctx.setTransform(view.scale, 0, 0, view.scale, view.x, view.y);
  ctx.save();
  ctx.beginPath();
  ctx.rect(0, 0, W, H);
  ctx.clip();
  const strings = texts(exports.sb_draw_texts(), exports.sb_draw_texts_size());
  const ops = new Float32Array(exports.memory.buffer, exports.sb_draw_ops());
  let i = 0;
  for (;;) {
    const op = ops[i++];
    if (op === OP.End) break;
    if (op === OP.Rect) {
      const [cx, cy, w, h, angle, fill, r, g, b, a] = ops.subarray(i, (i += 10));
      ctx.save();
      place(cx, cy, angle);
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.fillRect(-w / 2, -h / 2, w * Math.max(0, Math.min(1, fill)), h);
      ctx.restore();
    } else if (op === OP.Round) {
      const [cx, cy, w, h, radius, angle, r, g, b, a] = ops.subarray(i, (i += 10));
      if (w <= 0 || h <= 0) continue;
      ctx.save();
      place(cx, cy, angle);
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.beginPath();
      ctx.roundRect(-w / 2, -h / 2, w, h, Math.min(radius, w / 2, h / 2));
      ctx.fill();
      ctx.restore();
    } else if (op === OP.Circle) {
      const [cx, cy, radius, r, g, b, a] = ops.subarray(i, (i += 7));
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.beginPath();
      ctx.arc(cx, cy, Math.max(0, radius), 0, Math.PI * 2);
      ctx.fill();
    } else if (op === OP.Emoji) {
      const [s, cx, cy, size, angle, alpha] = ops.subarray(i, (i += 6));
      const emoji = strings[s];
      ctx.save();
      place(cx, cy, angle);
      ctx.globalAlpha = Math.max(0, Math.min(1, alpha));
      ctx.font = `${emojiFontSize(emoji, size)}px ${EMOJI_FONT}`;
      ctx.textAlign = "center";
      ctx.textBaseline = "middle";
      ctx.fillStyle = "#fff";
      ctx.fillText(emoji, 0, 0);
      ctx.restore();
    } else if (op === OP.Clip) {
      const [left, top, w, h] = ops.subarray(i, (i += 4));
      ctx.save();
      ctx.beginPath();
      ctx.rect(left, top, w, h);
      ctx.clip();
    } else if (op === OP.Unclip) {
      ctx.restore();
    } else if (op === OP.Label) {
      const h = ops.subarray(i, (i += 13));
      const n = ops[i++];
      const spans = [];
      for (let k = 0; k < n; k++) {
        const [s, r, g, b, a, size, flags] = ops.subarray(i, (i += 7));
        spans.push({ text: strings[s], color: [r, g, b, a], size, bold: !!(flags & 1), italic: !!(flags & 2), lineBreak: !!(flags & 4) });
      }
      drawLabel(h[0], h[1], h[2], h[3], h[4], h[5], h[6], h[7], h[8], [h[9], h[10], h[11], h[12]], spans);
    } else if (op === OP.Picture) {
      const [s, cx, cy, w, h, angle, r, g, b, a] = ops.subarray(i, (i += 10));
      if (w === 0 || h === 0 || a <= 0) continue;
      // Made at the size it covers on the screen, so that it is copied, not scaled.
      const picture = art.image(strings[s], Math.abs(w) * view.scale, Math.abs(h) * view.scale, [r, g, b]);
      if (!picture) continue;
      ctx.save();
      place(cx, cy, angle);
      ctx.scale(Math.sign(w), Math.sign(h));
      ctx.globalAlpha = Math.min(1, a);
      ctx.drawImage(picture, -Math.abs(w) / 2, -Math.abs(h) / 2, Math.abs(w), Math.abs(h));
      ctx.restore();
    } else if (op === OP.Glow) {
      const [cx, cy, w, h, radius, width, r, g, b, strength] = ops.subarray(i, (i += 10));
      drawGlow(cx, cy, w, h, radius, width, r, g, b, strength);
    } else {
      throw new Error("unknown drawing op " + op + " at " + (i - 1));
    }
  }
  ctx.restore();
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
  if (running) requestAnimationFrame(frame);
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
    shutterbid: { online: () => (navigator.onLine ? 1 : 0) },
  });
  exports = instance.exports;
  wasi.setMemory(exports.memory);
  storage.memory = exports.memory;
  exports._initialize();
  OP = JSON.parse(cstring(exports.sb_draw_op_names()));
  sound = new Sound(JSON.parse(content["clips.json"] || "{}"));
  sound.speech = new Speech(JSON.parse(content["voices.json"] || "{}"));
  sound.speech.onLine = (name, text) => window.shutterbid.onLine && window.shutterbid.onLine(name, text);
  art = new Art(JSON.parse(content["pictures.json"] || "{}"), JSON.parse(content["items.json"] || "{}"));
  const seed = Number(params.get("seed") || 0) >>> 0;
  // ?steps=fixed: a step of 1/60 s per animation frame, held until the console's `release`.
  const fixedSteps = params.get("steps") === "fixed" ? 1 : 0;
  if (!withString(params.get("start") || "", (p) => exports.sb_start(p, seed, fixedSteps))) {
    status.textContent = "Unknown scene " + params.get("start");
    return;
  }
  requestAnimationFrame(frame);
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
  textSizes() {
    const scale = view.scale / view.dpr, seen = [...textSizes].map(([t, size]) => [t, size * scale]);
    textSizes = new Map();
    return seen.sort((a, b) => a[1] - b[1]);
  },
  stats,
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
