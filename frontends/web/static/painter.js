// The canvas's painter: the frame's drawing orders from the module, painted on a 2D canvas as
// the window draws the same list, only where the picture changed. It runs where the canvas is:
// on a worker that the page hands the canvas to (paint-worker.js), so that painting takes no
// time of the page's main thread, or on the page itself where a browser cannot move a canvas.
// It touches nothing but its canvas: the frame, the pictures (painted by the module) and the
// canvas's size in pixels all come in from the page.
export const W = 1280, H = 720;
const rgba = (r, g, b, a) =>
  `rgba(${Math.round(Math.min(1, Math.max(0, r)) * 255)},${Math.round(Math.min(1, Math.max(0, g)) * 255)},` +
  `${Math.round(Math.min(1, Math.max(0, b)) * 255)},${Math.min(1, Math.max(0, a))})`;
export const FONT = '"DejaVu Sans", "Noto Sans", Arial, sans-serif';
export const EMOJI_FONT = '"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif';
// The colour emoji font's one size in the window, which pictures' emoji layers are fitted from.
export const EMOJI_PIXELS = 109;
const fontOf = (size, bold, italic) => `${italic ? "italic " : ""}${bold ? "bold " : ""}${size}px ${FONT}`;

let canvas = null, ctx = null;
// The drawing orders' numbers by name, as the module names them (sb_draw_op_names).
let OP = null;
let view = { scale: 1, x: 0, y: 0, width: 1, height: 1 };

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

// Pictures of layers as the page has made them from the module's pixels, by the page's key
// (path, size in pixels, tint): on a canvas at once, then as an ImageBitmap once that is made.
// The page decides which are kept (addPicture, dropPicture).
const images = new Map();
function addPicture(key, w, h, rgbaBytes) {
  const c = new OffscreenCanvas(w, h);
  c.getContext("2d").putImageData(new ImageData(rgbaBytes, w, h), 0, 0);
  images.set(key, c);
  createImageBitmap(c).then((bitmap) => {
    if (images.get(key) === c) images.set(key, bitmap);
    else bitmap.close();
  }, () => {});
}
function dropPicture(key) {
  const image = images.get(key);
  images.delete(key);
  if (image && image.close) image.close();
}
// The frame's picture for the order at `at` (null: none can be drawn).
let framePictures = new Map();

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

// The size each label's smallest words were drawn at (canvas units) since the page last asked
// (`takeTextSizes`): how small the words a player must read come out on a phone. The largest of
// its frames, so that a label growing in or shrinking away counts at its full size.
let textSizes = new Map();
function noteTextSize(l, scale, tint) {
  if (tint[3] < 0.5) return;
  let smallest = Infinity, text = "";
  for (const line of l.lines)
    for (const p of line.pieces) {
      text += (text ? " " : "") + p.text;
      if (p.text && p.color[3] >= 0.5) smallest = Math.min(smallest, p.size);
    }
  if (smallest === Infinity) return;
  const size = smallest * scale, seen = textSizes.get(text);
  if (seen === undefined || size > seen) textSizes.set(text, size);
  if (textSizes.size > 2000) textSizes.clear();
}
export function takeTextSizes() {
  const seen = [...textSizes];
  textSizes = new Map();
  return seen;
}

function drawLabel(l, align, cx, cy, rw, angle, scale, tint) {
  noteTextSize(l, scale, tint);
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
    const n = operands(ops, op, at), texts = [];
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
function paint(frame) {
  view = frame.view;
  if (canvas.width !== view.width || canvas.height !== view.height) {
    canvas.width = view.width;
    canvas.height = view.height;
  }
  const viewKey = `${canvas.width}x${canvas.height}@${view.scale}`;
  if (viewKey !== lastView) { lastRecords = null; lastView = viewKey; }
  frameTexts = frame.texts;
  textHashes = frameTexts.map(hashText);
  framePictures = new Map(frame.pictures);
  const ops = frame.ops;
  const records = readOrders(ops, new Uint32Array(ops.buffer, ops.byteOffset, ops.length));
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
      const picture = images.get(framePictures.get(i));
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


// The length of the operands of the order `op` at `at`.
function operands(ops, op, at) {
  if (op === OP.Rect || op === OP.Round || op === OP.Picture || op === OP.Glow) return 10;
  if (op === OP.Circle) return 7;
  if (op === OP.Emoji) return 6;
  if (op === OP.Clip) return 4;
  if (op === OP.Unclip) return 0;
  if (op === OP.Label) return 14 + 7 * ops[at + 13];
  throw new Error("unknown drawing op " + op + " at " + (at - 1));
}

// Where the frame's orders end and where its pictures' orders are, for the page to copy the
// orders out of the module's memory and to make the pictures before they are painted.
export function pictureOrders(ops) {
  const pictures = [];
  let i = 0;
  for (;;) {
    const op = ops[i++];
    if (op === OP.End || op === undefined) break;
    if (op === OP.Picture) pictures.push(i);
    i += operands(ops, op, i);
  }
  return { end: i, pictures };
}

// The drawing orders' numbers by name ({End: 0, Rect: 1, ...}), before anything is read.
export function nameOrders(opNames) {
  OP = opNames;
}

// `target`: an HTMLCanvasElement or an OffscreenCanvas; `opNames`: {End: 0, Rect: 1, ...}.
export function startPainting(target, opNames) {
  canvas = target;
  ctx = canvas.getContext("2d");
  nameOrders(opNames);
  return {
    addPicture,
    dropPicture,
    // frame: { ops (a Float32Array of its own), texts, view {scale, x, y, width, height},
    // pictures: [[at, key], ...] }
    paint,
    stats: paintStats,
  };
}
