// Pictures of layers (content/pictures.json entries with "layers": shapes, emoji, text and other
// pictures, each in a part of the picture's box), painted as the window paints them: once per
// pixel size and tint into a canvas of their own, then copied. A layer's rect is [x, y, w, h],
// fractions of the picture's width and height, the centre relative to the picture's centre, y up.
const TEXT_FONT = '"DejaVu Sans", "Noto Sans", Arial, sans-serif';
const EMOJI_FONT = '"Noto Color Emoji", "Apple Color Emoji", "Segoe UI Emoji", sans-serif';
const MAX_DEPTH = 6;
const MAX_SIDE = 4096;
const MAX_KEPT = 384;

function parseColor(text, fallback) {
  if (typeof text !== "string") return fallback;
  const m = /^#([0-9a-fA-F]{6})([0-9a-fA-F]{2})?$/.exec(text);
  if (!m) return fallback;
  const v = parseInt(m[1], 16);
  return [(v >> 16) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255, m[2] ? parseInt(m[2], 16) / 255 : 1];
}
const css = ([r, g, b, a]) => `rgba(${Math.round(r * 255)},${Math.round(g * 255)},${Math.round(b * 255)},${a})`;
const clamp = (v, lo, hi) => Math.min(hi, Math.max(lo, v));

export class Art {
  constructor(pictures, items) {
    this.pictures = pictures || {};
    this.items = items || {};
    this.parsed = new Map();
    this.made = new Map();
  }

  // The layers of a picture, or null when it has none to paint.
  layers(path) {
    if (this.parsed.has(path)) return this.parsed.get(path);
    let layers = null;
    const d = this.pictures[path];
    if (d && Array.isArray(d.layers)) {
      layers = d.layers.map((j) => {
        const [x, y, w, h] = Array.isArray(j.rect) && j.rect.length === 4 ? j.rect.map(Number) : [0, 0, 1, 1];
        const alpha = clamp(typeof j.alpha === "number" ? j.alpha : 1, 0, 1);
        const withAlpha = (c) => (c ? [c[0], c[1], c[2], c[3] * alpha] : null);
        return {
          kind: j.shape || (j.emoji ? "emoji" : j.text ? "text" : "picture"),
          source: j.emoji || j.text || j.picture || "",
          x: clamp(x, -16, 16), y: clamp(y, -16, 16), w: clamp(w, -16, 16), h: clamp(h, -16, 16),
          angle: typeof j.angle === "number" ? j.angle % 360 : 0,
          color: withAlpha(parseColor(j.color, [1, 1, 1, 1])),
          color2: withAlpha(parseColor(j.color2, null)),
          outline: withAlpha(parseColor(j.outline, [0, 0, 0, 0])),
          outlineWidth: clamp(typeof j.outlineWidth === "number" ? j.outlineWidth : j.outline ? 0.03 : 0, 0, 1),
          radius: clamp(typeof j.radius === "number" ? j.radius : 0.2, 0, 1),
          points: Array.isArray(j.points) ? j.points : [],
          slats: Math.round(clamp(typeof j.slats === "number" ? j.slats : 8, 1, 64)),
          flip: !!j.flip,
          grey: clamp(typeof j.grey === "number" ? j.grey : 0, 0, 1),
          bold: j.bold !== false,
        };
      });
    } else if (d && typeof d === "object") {
      const color = parseColor(d.color, [1, 1, 1, 0]);
      const shape = d.shape || (color[3] > 0 ? "round" : "none");
      layers = [];
      if (shape !== "none" && color[3] > 0)
        layers.push({ ...this.plain(), kind: ["box", "circle", "shutter"].includes(shape) ? shape : "round", color, radius: 0.15 });
      if (d.emoji) layers.push({ ...this.plain(), kind: "emoji", source: d.emoji, w: 0.86, h: 0.86 });
      else if (d.label) layers.push({ ...this.plain(), kind: "text", source: d.label, w: 0.9, h: 0.2 });
    } else if (path.startsWith("Level1/") && this.items[path.slice(7)]) {
      const item = this.items[path.slice(7)];
      layers = [item.emoji ? { ...this.plain(), kind: "emoji", source: item.emoji, w: 0.86, h: 0.86 }
        : { ...this.plain(), kind: "text", source: item.name || path.slice(7), h: 0.2 }];
    }
    this.parsed.set(path, layers);
    return layers;
  }
  plain() {
    return { x: 0, y: 0, w: 1, h: 1, angle: 0, color: [1, 1, 1, 1], color2: null, outline: [0, 0, 0, 0], outlineWidth: 0,
      radius: 0.2, points: [], slats: 8, flip: false, grey: 0, bold: true, source: "" };
  }

  // The picture painted at w x h pixels, tinted (multiplied) by `tint` [r, g, b]; null when it
  // cannot be painted.
  image(path, w, h, tint) {
    w = clamp(Math.round(w), 1, MAX_SIDE);
    h = clamp(Math.round(h), 1, MAX_SIDE);
    const plainTint = tint[0] >= 0.999 && tint[1] >= 0.999 && tint[2] >= 0.999;
    const key = `${path}|${w}|${h}` + (plainTint ? "" : `|${tint.map((v) => v.toFixed(3)).join(",")}`);
    if (this.made.has(key)) return this.made.get(key);
    let c = this.paint(path, w, h, 0);
    if (c && !plainTint) c = this.tinted(c, [...tint, 1]);
    if (this.made.size >= MAX_KEPT) this.made.clear();
    this.made.set(key, c);
    return c;
  }

  tinted(source, color) {
    const c = new OffscreenCanvas(source.width, source.height), x = c.getContext("2d");
    x.drawImage(source, 0, 0);
    x.globalCompositeOperation = "multiply";
    x.fillStyle = css([color[0], color[1], color[2], 1]);
    x.fillRect(0, 0, c.width, c.height);
    x.globalCompositeOperation = "destination-in";
    x.drawImage(source, 0, 0);
    return c;
  }

  paint(path, cw, ch, depth) {
    const layers = depth <= MAX_DEPTH ? this.layers(path) : null;
    if (!layers) return null;
    const canvas = new OffscreenCanvas(cw, ch), ctx = canvas.getContext("2d");
    const side = Math.min(cw, ch);
    for (const l of layers) {
      const w = Math.abs(l.w) * cw, h = Math.abs(l.h) * ch;
      ctx.save();
      ctx.translate(cw * (0.5 + l.x), ch * (0.5 - l.y));
      if (l.angle) ctx.rotate((-l.angle * Math.PI) / 180);
      if (l.kind === "emoji" || l.kind === "text" || l.kind === "picture") this.stamp(ctx, l, w, h, depth);
      else this.shape(ctx, l, w, h, side);
      ctx.restore();
    }
    return canvas;
  }

  outlinePath(ctx, l, w, h) {
    ctx.beginPath();
    const a = w / 2, b = h / 2;
    if (l.kind === "circle") ctx.arc(0, 0, Math.min(a, b), 0, Math.PI * 2);
    else if (l.kind === "ellipse") ctx.ellipse(0, 0, a, b, 0, 0, Math.PI * 2);
    else if (l.kind === "polygon") l.points.forEach(([px, py], i) => (i ? ctx.lineTo(px * w, -py * h) : ctx.moveTo(px * w, -py * h)));
    else if (l.kind === "round") ctx.roundRect(-a, -b, w, h, Math.min(l.radius * Math.min(w, h), a, b));
    else ctx.rect(-a, -b, w, h);
    ctx.closePath();
  }

  shape(ctx, l, w, h, side) {
    if (w <= 0 || h <= 0 || (l.kind === "polygon" && l.points.length < 3)) return;
    this.outlinePath(ctx, l, w, h);
    if (l.color2) {
      const g = ctx.createLinearGradient(0, -h / 2, 0, h / 2);
      g.addColorStop(0, css(l.color));
      g.addColorStop(1, css(l.color2));
      ctx.fillStyle = g;
    } else {
      ctx.fillStyle = css(l.color);
    }
    ctx.fill();
    ctx.save();
    ctx.clip();
    if (l.kind === "shutter" && l.slats > 1) {
      // A roller shutter: slats with a dark gap and a lit edge below it, shading down each slat.
      const pitch = h / l.slats, gap = Math.max(1.5, pitch * 0.09);
      for (let k = 0; k < l.slats; k++) {
        const top = -h / 2 + k * pitch;
        const shade = ctx.createLinearGradient(0, top + gap * 2, 0, top + pitch);
        shade.addColorStop(0, "rgba(0,0,0,0.02)");
        shade.addColorStop(1, "rgba(0,0,0,0.12)");
        ctx.fillStyle = shade;
        ctx.fillRect(-w / 2, top + gap * 2, w, pitch - gap * 2);
        ctx.fillStyle = "rgba(0,0,0,0.55)";
        ctx.fillRect(-w / 2, top, w, gap);
        ctx.fillStyle = "rgba(255,255,255,0.1)";
        ctx.fillRect(-w / 2, top + gap, w, gap);
      }
    }
    const t = l.outlineWidth * side;
    if (t > 0 && l.outline[3] > 0) {
      ctx.strokeStyle = css(l.outline);
      ctx.lineWidth = t * 2;
      this.outlinePath(ctx, l, w, h);
      ctx.stroke();
    }
    ctx.restore();
  }

  // An emoji, a text or a picture of its own, fitted into the layer's rect.
  stamp(ctx, l, w, h, depth) {
    if (w < 0.5 || h < 0.5) return;
    if (l.flip) ctx.scale(-1, 1);
    if (l.grey > 0) ctx.filter = `grayscale(${l.grey})`;
    ctx.globalAlpha = clamp(l.color[3], 0, 1);
    if (l.kind === "picture") {
      let inner = this.paint(l.source, clamp(Math.round(w), 1, MAX_SIDE), clamp(Math.round(h), 1, MAX_SIDE), depth + 1);
      if (!inner) return;
      if (l.color[0] < 0.999 || l.color[1] < 0.999 || l.color[2] < 0.999) inner = this.tinted(inner, l.color);
      ctx.drawImage(inner, -w / 2, -h / 2, w, h);
      return;
    }
    const emoji = l.kind === "emoji";
    const size = emoji ? 100 : Math.max(4, h * 0.8);
    ctx.font = emoji ? `${size}px ${EMOJI_FONT}` : `${l.bold ? "bold " : ""}${size}px ${TEXT_FONT}`;
    const m = ctx.measureText(l.source);
    const tw = Math.max(1, m.width), th = emoji ? Math.max(1, m.width, (m.actualBoundingBoxAscent || 0) + (m.actualBoundingBoxDescent || 0)) : size * 1.17;
    const k = Math.min(w / tw, h / th);
    ctx.scale(k, k);
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillStyle = emoji ? "#fff" : css([l.color[0], l.color[1], l.color[2], 1]);
    ctx.fillText(l.source, 0, 0);
  }
}
