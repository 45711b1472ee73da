// The page: loads the module and the content, reads the saved data out of IndexedDB, then runs
// one game frame per animation frame: input → sb_frame → painting the frame's drawing on the
// canvas → the sound orders → committing the saved files that changed. The canvas keeps 16:9
// at the largest size the screen allows, with black bars (a phone held upright shows the game
// across its width). window.shutterbid gives tests the console and the page's figures.
import { MemoryFiles, makeWasi } from "./wasi.js";
import { BrowserStorage } from "./storage.js";
import { Sound } from "./sound.js";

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
// The colour emoji font's one size in the window, which pictures' emoji layers are fitted from.
const EMOJI_PIXELS = 109;
const fontOf = (size, bold, italic) => `${italic ? "italic " : ""}${bold ? "bold " : ""}${size}px ${FONT}`;
// The drawing orders' numbers by name, as the module names them (sb_draw_op_names).
let OP = null;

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
// are copied, not scaled) and tinted, kept as bitmaps in a store bounded in bytes, the least
// recently drawn let go first. A picture drawn at many sizes (a pop-up growing) is made at
// nearby ones after its first few, as the window does: at most an eighth larger.
const PICTURE_BYTES = 48 << 20;
const EXACT_SIZES = 6;
const pictures = new Map();  // key → { image, bytes }, in the order last drawn
const sizesMade = new Map();
let pictureBytes = 0;
function bucket(v, exact) {
  const n = Math.min(2048, Math.max(1, Math.round(v)));
  if (n < 16 || exact) return n;
  const step = (1 << Math.floor(Math.log2(n))) / 8;
  return Math.ceil(n / step) * step;
}
function keep(key, entry) {
  pictures.set(key, entry);
  pictureBytes += entry.bytes;
  for (const [k, e] of pictures) {
    if (pictureBytes <= PICTURE_BYTES || e === entry) break;
    pictures.delete(k);
    pictureBytes -= e.bytes;
    if (e.image && e.image.close) e.image.close();
  }
}
function touch(key) {
  const e = pictures.get(key);
  if (e) { pictures.delete(key); pictures.set(key, e); }
  return e;
}
function pictureImage(path, w, h, r, g, b) {
  const plain = r >= 0.999 && g >= 0.999 && b >= 0.999;
  const tint = plain ? "" : `|${r.toFixed(3)},${g.toFixed(3)},${b.toFixed(3)}`;
  const exactW = bucket(w, true), exactH = bucket(h, true);
  let e = touch(`${path}|${exactW}|${exactH}${tint}`);
  if (e) return e.image;
  const few = (sizesMade.get(path) || 0) < EXACT_SIZES;
  const pw = few ? exactW : bucket(w, false), ph = few ? exactH : bucket(h, false);
  const key = `${path}|${pw}|${ph}${tint}`;
  e = touch(key);
  if (e) return e.image;
  sizesMade.set(path, (sizesMade.get(path) || 0) + 1);
  const ptr = withString(path, (p) => exports.sb_picture(p, pw, ph, plain ? 1 : r, plain ? 1 : g, plain ? 1 : b));
  let image = null;
  if (ptr) {
    // On a canvas at once (drawn this frame), then as an ImageBitmap once that is made.
    const c = new OffscreenCanvas(pw, ph);
    c.getContext("2d").putImageData(new ImageData(new Uint8ClampedArray(exports.memory.buffer.slice(ptr, ptr + pw * ph * 4)), pw, ph), 0, 0);
    image = c;
    const entry = { image, bytes: pw * ph * 4 };
    keep(key, entry);
    createImageBitmap(c).then((bitmap) => {
      if (pictures.get(key) === entry) entry.image = bitmap;
      else bitmap.close();
    }, () => {});
    return image;
  }
  keep(key, { image: null, bytes: 0 });
  return null;
}

// Labels: the spans laid out in words, wrapped to the label's rect and set smaller, as far as a
// third, until they fit — as the window lays them out — and kept by their look.
const labels = new Map();
function layoutLabel(spans, boxW, boxH) {
  const maxWidth = boxW > 0 ? boxW : 1 << 20;
  let shrink = 1;
  let l = null;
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
    let largest = 0;
    for (const s of spans) {
      const size = Math.round(s.size * shrink);
      largest = Math.max(largest, size);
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
    l = { lines, width, height, largest };
    if (fits || shrink < 0.4) break;
    shrink *= 0.88;
  }
  return l;
}

function drawLabel(l, align, cx, cy, rw, angle, scale, tint) {
  const slack = rw - l.width * scale;
  const shift = align === 0 ? -slack / 2 : align === 2 ? slack / 2 : 0;
  ctx.save();
  place(cx, cy, angle);
  ctx.translate(shift, 0);
  ctx.scale(scale, scale);
  ctx.textBaseline = "alphabetic";
  ctx.textAlign = "left";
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

// ---- what changed ---------------------------------------------------------------------------
// Each frame's drawing orders are read into records: the order, where its operands are, a
// signature (its operands' bits, its texts and the clip it is drawn in: equal signatures draw
// equal pixels) and the rect it may touch, in canvas units. The canvas keeps its pixels from
// frame to frame, so as in the window only where an order appeared, went or changed is painted
// again: each such rect, cut to whole pixels, cleared and drawn whole from the bottom with every
// order that reaches into it. Orders that are the same but swapped places, a new canvas size, or
// changes over most of the canvas paint it whole.
function hashText(t) {
  let h = 2166136261;
  for (let k = 0; k < t.length; k++) h = Math.imul(h ^ t.charCodeAt(k), 16777619);
  return h >>> 0;
}
// A rotated rect's bounds, a unit wider on each side for smoothed edges.
function around(cx, cy, hw, hh, angle, out) {
  if (angle) {
    const a = (angle * Math.PI) / 180, c = Math.abs(Math.cos(a)), s = Math.abs(Math.sin(a));
    const ex = c * hw + s * hh, ey = s * hw + c * hh;
    hw = ex;
    hh = ey;
  }
  out.l = cx - hw - 1; out.t = cy - hh - 1; out.r = cx + hw + 1; out.b = cy + hh + 1;
}

let frameTexts = [], textHashes = [];
let lastRecords = null;
let lastView = "";

// The frame's orders as records { op, at (operands), sig, l, t, r, b, label }.
function readOrders(ops, words) {
  const records = [];
  const clips = [[0, 0, W, H]];
  let i = 0;
  const mix = (h, v) => Math.imul(h ^ v, 16777619);
  for (;;) {
    const op = ops[i++];
    if (op === OP.End || op === undefined) break;
    const at = i;
    const rec = { op, at, sig: 0, l: 0, t: 0, r: 0, b: 0, label: null };
    let n = 0, texts = [];
    if (op === OP.Rect || op === OP.Round || op === OP.Picture || op === OP.Glow) n = 10;
    else if (op === OP.Circle) n = 7;
    else if (op === OP.Emoji) n = 6;
    else if (op === OP.Clip) n = 4;
    else if (op === OP.Unclip) n = 0;
    else if (op === OP.Label) n = 14 + 7 * ops[at + 13];
    else throw new Error("unknown drawing op " + op + " at " + (i - 1));
    if (op === OP.Emoji || op === OP.Picture) texts.push(at);
    if (op === OP.Label) for (let k = 0; k < ops[at + 13]; k++) texts.push(at + 14 + 7 * k);
    i += n;
    if (op === OP.Clip) {
      const p = clips[clips.length - 1];
      clips.push([Math.max(p[0], ops[at]), Math.max(p[1], ops[at + 1]),
        Math.min(p[2], ops[at] + ops[at + 2]), Math.min(p[3], ops[at + 1] + ops[at + 3])]);
      records.push(rec);
      continue;
    }
    if (op === OP.Unclip) {
      if (clips.length > 1) clips.pop();
      records.push(rec);
      continue;
    }
    let h1 = mix(2166136261, op), h2 = mix(0x9e3779b9, op);
    let ti = 0;
    for (let k = at; k < at + n; k++) {
      const v = ti < texts.length && texts[ti] === k ? (ti++, textHashes[ops[k]] ^ 0x5bd1e995) : words[k];
      h1 = mix(h1, v);
      h2 = mix(h2 ^ (h2 >>> 13), v + 0x27d4eb2d);
    }
    const clip = clips[clips.length - 1];
    for (const v of clip) { h1 = mix(h1, Math.round(v * 16)); h2 = mix(h2, Math.round(v * 16) + 7); }
    rec.sig = (h1 >>> 0) * 2097152 + (h2 >>> 11);
    const o = ops;
    if (op === OP.Rect || op === OP.Round) around(o[at], o[at + 1], Math.abs(o[at + 2]) / 2, Math.abs(o[at + 3]) / 2, o[at + (op === OP.Round ? 5 : 4)], rec);
    else if (op === OP.Picture) around(o[at + 1], o[at + 2], Math.abs(o[at + 3]) / 2, Math.abs(o[at + 4]) / 2, o[at + 5], rec);
    else if (op === OP.Circle) around(o[at], o[at + 1], Math.max(0, o[at + 2]), Math.max(0, o[at + 2]), 0, rec);
    else if (op === OP.Emoji) around(o[at + 1], o[at + 2], o[at + 3] * 0.75 + 1, o[at + 3] * 0.75 + 1, 0, rec);
    else if (op === OP.Glow) around(o[at], o[at + 1], o[at + 2] / 2 + o[at + 5] + 1, o[at + 3] / 2 + o[at + 5] + 1, 0, rec);
    else if (op === OP.Label) {
      rec.label = labelOf(ops, words, at);
      const l = rec.label, scale = o[at + 6], align = o[at + 0];
      const slack = o[at + 3] - l.width * scale;
      const shift = align === 0 ? -slack / 2 : align === 2 ? slack / 2 : 0;
      const pad = l.largest * 0.5 + 2;
      const a = (o[at + 5] * Math.PI) / 180;
      around(o[at + 1] + shift * Math.cos(a), o[at + 2] - shift * Math.sin(a), (l.width / 2 + pad) * scale, (l.height / 2 + pad) * scale, o[at + 5], rec);
    }
    rec.l = Math.max(rec.l, clip[0]); rec.t = Math.max(rec.t, clip[1]);
    rec.r = Math.min(rec.r, clip[2]); rec.b = Math.min(rec.b, clip[3]);
    records.push(rec);
  }
  records.end = i;
  return records;
}

// A label's layout, kept by its look (its spans and its rect's size).
function labelOf(ops, words, at) {
  const count = ops[at + 13];
  let h1 = 2166136261, h2 = 0x9e3779b9;
  const add = (v) => { h1 = Math.imul(h1 ^ v, 16777619); h2 = Math.imul(h2 ^ (h2 >>> 15) ^ v, 2246822519); };
  add(words[at + 7]);
  add(words[at + 8]);
  add(count);
  for (let k = 0; k < count; k++) {
    const s = at + 14 + 7 * k;
    add(textHashes[ops[s]]);
    add(frameTexts[ops[s]].length);
    for (let j = 1; j < 7; j++) add(words[s + j]);
  }
  const key = (h1 >>> 0) * 2097152 + (h2 >>> 11);
  let l = labels.get(key);
  if (l) return l;
  const spans = [];
  for (let k = 0; k < count; k++) {
    const s = at + 14 + 7 * k;
    const flags = ops[s + 6];
    spans.push({ text: frameTexts[ops[s]], color: [ops[s + 1], ops[s + 2], ops[s + 3], ops[s + 4]], size: ops[s + 5],
      bold: !!(flags & 1), italic: !!(flags & 2), lineBreak: !!(flags & 4) });
  }
  l = layoutLabel(spans, ops[at + 7], ops[at + 8]);
  if (labels.size > 4000) labels.clear();
  labels.set(key, l);
  return l;
}

// Where this frame differs from the last, as rects of whole pixels on the canvas; null: all of it.
function damage(records) {
  if (!lastRecords) return null;
  const counts = new Map();
  for (const r of lastRecords) if (r.sig) counts.set(r.sig, (counts.get(r.sig) || 0) + 1);
  const now = new Map();
  const common1 = [], common2 = [], changed = [];
  for (const r of records) {
    if (!r.sig) continue;
    now.set(r.sig, (now.get(r.sig) || 0) + 1);
    const c = counts.get(r.sig);
    if (c > 0) { counts.set(r.sig, c - 1); common1.push(r.sig); } else changed.push(r);
  }
  for (const r of lastRecords) {
    if (!r.sig) continue;
    const c = now.get(r.sig);
    if (c > 0) { now.set(r.sig, c - 1); common2.push(r.sig); } else changed.push(r);
  }
  if (common1.length !== common2.length) return null;
  for (let k = 0; k < common1.length; k++) if (common1[k] !== common2[k]) return null;
  const rects = [];
  for (const r of changed) {
    if (!(r.r > r.l && r.b > r.t)) continue;
    const x0 = Math.max(0, Math.floor(view.x + r.l * view.scale) - 1), y0 = Math.max(0, Math.floor(view.y + r.t * view.scale) - 1);
    const x1 = Math.min(canvas.width, Math.ceil(view.x + r.r * view.scale) + 1), y1 = Math.min(canvas.height, Math.ceil(view.y + r.b * view.scale) + 1);
    if (x1 > x0 && y1 > y0) rects.push([x0, y0, x1, y1]);
  }
  // Overlapping rects are merged where the one rect around both is no larger than the two.
  const area = (q) => (q[2] - q[0]) * (q[3] - q[1]);
  for (let a = 0; a < rects.length; ) {
    let merged = false;
    for (let b = 0; b < rects.length; b++) {
      if (a === b) continue;
      const p = rects[a], q = rects[b];
      if (p[0] >= q[2] || q[0] >= p[2] || p[1] >= q[3] || q[1] >= p[3]) continue;
      const both = [Math.min(p[0], q[0]), Math.min(p[1], q[1]), Math.max(p[2], q[2]), Math.max(p[3], q[3])];
      if (area(both) > area(p) + area(q)) continue;
      rects[a] = both;
      rects.splice(b, 1);
      merged = true;
      break;
    }
    if (!merged) a++;
  }
  let painted = 0;
  for (const q of rects) painted += area(q);
  if (rects.length > 48 || painted > 0.6 * canvas.width * canvas.height) return null;
  return rects;
}

const paintStats = { frames: 0, whole: 0, pixels: 0 };
function paint() {
  layout();
  const viewKey = `${canvas.width}x${canvas.height}@${view.scale}`;
  if (viewKey !== lastView) { lastRecords = null; lastView = viewKey; }
  frameTexts = texts(exports.sb_draw_texts(), exports.sb_draw_texts_size());
  textHashes = frameTexts.map(hashText);
  const base = exports.sb_draw_ops();
  const words = new Uint32Array(exports.memory.buffer, base);
  const records = readOrders(new Float32Array(exports.memory.buffer, base), words);
  // A copy of the orders to draw from: making a picture while drawing may grow the module's
  // memory, which detaches every view of it.
  const ops = new Float32Array(exports.memory.buffer, base, records.end).slice();
  const rects = damage(records);
  lastRecords = records;
  paintStats.frames++;
  if (!rects) {
    paintStats.whole++;
    paintStats.pixels += canvas.width * canvas.height;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    draw(ops, records, null);
    return;
  }
  for (const q of rects) {
    paintStats.pixels += (q[2] - q[0]) * (q[3] - q[1]);
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.beginPath();
    ctx.rect(q[0], q[1], q[2] - q[0], q[3] - q[1]);
    ctx.clip();
    ctx.fillStyle = "#000";
    ctx.fillRect(q[0], q[1], q[2] - q[0], q[3] - q[1]);
    draw(ops, records, [(q[0] - view.x) / view.scale, (q[1] - view.y) / view.scale, (q[2] - view.x) / view.scale, (q[3] - view.y) / view.scale]);
    ctx.restore();
  }
}

// Draws the orders that reach into `within` (canvas units; null: all of them).
function draw(ops, records, within) {
  ctx.save();
  ctx.setTransform(view.scale, 0, 0, view.scale, view.x, view.y);
  ctx.beginPath();
  ctx.rect(0, 0, W, H);
  ctx.clip();
  let clipped = 0;
  for (const rec of records) {
    const op = rec.op, i = rec.at;
    if (op === OP.Clip) {
      ctx.save();
      clipped++;
      ctx.beginPath();
      ctx.rect(ops[i], ops[i + 1], ops[i + 2], ops[i + 3]);
      ctx.clip();
      continue;
    }
    if (op === OP.Unclip) {
      if (clipped > 0) { clipped--; ctx.restore(); }
      continue;
    }
    if (within && (rec.r <= within[0] || rec.l >= within[2] || rec.b <= within[1] || rec.t >= within[3])) continue;
    if (op === OP.Rect) {
      const [cx, cy, w, h, angle, fill, r, g, b, a] = ops.subarray(i, i + 10);
      ctx.save();
      place(cx, cy, angle);
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.fillRect(-w / 2, -h / 2, w * Math.max(0, Math.min(1, fill)), h);
      ctx.restore();
    } else if (op === OP.Round) {
      const [cx, cy, w, h, radius, angle, r, g, b, a] = ops.subarray(i, i + 10);
      if (w <= 0 || h <= 0) continue;
      ctx.save();
      place(cx, cy, angle);
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.beginPath();
      ctx.roundRect(-w / 2, -h / 2, w, h, Math.min(radius, w / 2, h / 2));
      ctx.fill();
      ctx.restore();
    } else if (op === OP.Circle) {
      const [cx, cy, radius, r, g, b, a] = ops.subarray(i, i + 7);
      ctx.fillStyle = rgba(r, g, b, a);
      ctx.beginPath();
      ctx.arc(cx, cy, Math.max(0, radius), 0, Math.PI * 2);
      ctx.fill();
    } else if (op === OP.Emoji) {
      const [s, cx, cy, size, angle, alpha] = ops.subarray(i, i + 6);
      const emoji = frameTexts[s];
      ctx.save();
      place(cx, cy, angle);
      ctx.globalAlpha = Math.max(0, Math.min(1, alpha));
      ctx.font = `${emojiFontSize(emoji, size)}px ${EMOJI_FONT}`;
      ctx.textAlign = "center";
      ctx.textBaseline = "middle";
      ctx.fillStyle = "#fff";
      ctx.fillText(emoji, 0, 0);
      ctx.restore();
    } else if (op === OP.Label) {
      const h = ops.subarray(i, i + 13);
      drawLabel(rec.label, h[0], h[1], h[2], h[3], h[5], h[6], [h[9], h[10], h[11], h[12]]);
    } else if (op === OP.Picture) {
      const [s, cx, cy, w, h, angle, r, g, b, a] = ops.subarray(i, i + 10);
      if (w === 0 || h === 0 || a <= 0) continue;
      const picture = pictureImage(frameTexts[s], Math.abs(w) * view.scale, Math.abs(h) * view.scale, r, g, b);
      if (!picture) continue;
      ctx.save();
      place(cx, cy, angle);
      ctx.scale(Math.sign(w), Math.sign(h));
      ctx.globalAlpha = Math.min(1, a);
      ctx.drawImage(picture, -Math.abs(w) / 2, -Math.abs(h) / 2, Math.abs(w), Math.abs(h));
      ctx.restore();
    } else if (op === OP.Glow) {
      const [cx, cy, w, h, radius, width, r, g, b, strength] = ops.subarray(i, i + 10);
      drawGlow(cx, cy, w, h, radius, width, r, g, b, strength);
    }
  }
  for (; clipped > 0; clipped--) ctx.restore();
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
  OP = JSON.parse(cstring(exports.sb_draw_op_names()));
  sound = new Sound((name) => {
    const ptr = withString(name, (p) => exports.sb_clip_samples(p));
    const n = exports.sb_clip_samples_size();
    return n ? { data: new Float32Array(exports.memory.buffer.slice(ptr, ptr + n * 4)), rate: exports.sb_sound_rate() } : null;
  });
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
  stats,
  // How the canvas was painted since the page opened: frames, those painted whole, pixels painted.
  painted: () => ({ ...paintStats }),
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
