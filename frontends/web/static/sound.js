// The game's sound with Web Audio: every clip of content/clips.json made when sound starts, at
// exactly its length, by the same recipes as the window's (short effects by keywords of their
// names, the music loop); the spoken calls of the auctioneer, the customers and the hints are
// tones at the speaker's pitch here (the browser has no speech synthesiser of ours). Browsers
// start sound only after a gesture: unlock() is called on the first tap. play() carries out the
// frame's orders from the module: 1 play CH CLIP LOOP VOLUME, 2 stop CH, 3 pause CH, 4 resume CH,
// 5 volume CH V; 0 ends them.
const RATE = 22050;
const TAU = Math.PI * 2;

class Noise {
  constructor() { this.state = 0x9e3779b9; }
  next() {
    let s = this.state;
    s ^= s << 13; s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5; s >>>= 0;
    this.state = s;
    return s / 2147483648 - 1;
  }
}
const frames = (seconds) => Math.round(Math.max(0, seconds) * RATE);
function ensure(out, n) {
  if (out.length >= n) return out;
  const bigger = new Float32Array(n);
  bigger.set(out);
  return bigger;
}
function tone(out, start, length, f0, f1, gain, decay, wave = 0) {
  const a = frames(start), n = frames(length);
  out = ensure(out, a + n);
  let phase = 0;
  for (let i = 0; i < n; i++) {
    const t = i / RATE, u = i / n, f = f0 + (f1 - f0) * u;
    phase += f / RATE;
    phase -= Math.floor(phase);
    const v = wave === 0 ? Math.sin(TAU * phase) : wave === 1 ? (phase < 0.5 ? 1 : -1) : 4 * Math.abs(phase - 0.5) - 1;
    out[a + i] += v * gain * Math.min(1, t / 0.004) * Math.exp(-decay * t);
  }
  return out;
}
function noiseBurst(out, start, length, gain, decay, smooth, noise) {
  const a = frames(start), n = frames(length);
  out = ensure(out, a + n);
  let low = 0;
  for (let i = 0; i < n; i++) {
    low += (noise.next() - low) * smooth;
    out[a + i] += low * gain * Math.exp((-decay * i) / RATE);
  }
  return out;
}

function music(length) {
  let out = new Float32Array(frames(length));
  const noise = new Noise(), beat = 0.5;
  const roots = [130.81, 110.0, 87.31, 98.0], thirds = [1.2599, 1.1892, 1.2599, 1.2599];
  const bars = Math.max(1, Math.floor(length / (4 * beat)));
  for (let bar = 0; bar < bars; bar++) {
    const root = roots[bar % 4], t0 = bar * 4 * beat, third = thirds[bar % 4];
    for (let b = 0; b < 4; b++) out = tone(out, t0 + b * beat, beat * 0.95, root / 2, root / 2, 0.32, 3, 2);
    for (const k of [1, third, 1.4983]) out = tone(out, t0, 4 * beat, root * k, root * k, 0.07, 0.4);
    const arp = [1, third, 1.4983, 2, 1.4983, third, 2, 2 * third];
    for (let e = 0; e < 8; e++) out = tone(out, t0 + (e * beat) / 2, beat / 2, root * 2 * arp[e], root * 2 * arp[e], 0.1, 9, 1);
    for (let e = 0; e < 8; e++) out = noiseBurst(out, t0 + (e * beat) / 2 + beat / 4, 0.05, 0.08, 60, 0.9, noise);
  }
  return out;
}

function effect(name, length) {
  const n = name.toLowerCase(), has = (w) => n.includes(w);
  let out = new Float32Array(0);
  const noise = new Noise();
  if (has("typing")) {
    for (let t = 0; t + 0.03 < length; t += 0.07 + 0.05 * Math.abs(noise.next())) {
      out = noiseBurst(out, t, 0.03, 0.35, 140, 0.6, noise);
      out = tone(out, t, 0.02, 1800, 1500, 0.12, 200);
    }
  } else if (has("coin")) {
    for (let i = 0; i < 3; i++) {
      out = tone(out, 0.12 * i, 0.1, 1975.5, 1975.5, 0.25, 25, 1);
      out = tone(out, 0.12 * i + 0.06, 0.4, 2637, 2637, 0.22, 9, 1);
    }
  } else if (has("beep") || has("timer")) {
    out = tone(out, 0, Math.min(length, 0.18), 880, 880, 0.35, 2, 1);
  } else if (has("shutter")) {
    for (let t = 0; t < length * 0.85; t += 0.045) out = noiseBurst(out, t, 0.04, 0.4, 70, 0.35 + (0.3 * t) / length, noise);
    out = noiseBurst(out, length * 0.85, 0.15, 0.6, 30, 0.2, noise);
  } else if (has("lock") || has("cutter")) {
    out = noiseBurst(out, 0, length * 0.5, 0.15, 3, 0.1, noise);
    out = noiseBurst(out, length * 0.5, 0.08, 0.8, 40, 0.8, noise);
    out = tone(out, length * 0.5, length * 0.5, 2400, 2380, 0.18, 8);
    out = tone(out, length * 0.5, length * 0.5, 3530, 3510, 0.1, 10);
  } else if (has("car")) {
    for (let t = 0; t < length; t += 0.5) out = tone(out, t, 0.5, 55 + (20 * t) / length, 60 + (20 * t) / length, 0.3, 0.5, 2);
    out = noiseBurst(out, 0, length, 0.1, 0.3, 0.05, noise);
  } else if (has("confetti")) {
    out = noiseBurst(out, 0, 0.12, 0.6, 30, 0.7, noise);
    for (let i = 0; i < 10; i++) out = tone(out, 0.08 + 0.1 * i, 0.12, 2000 + 150 * (i % 5), 2400, 0.12, 25);
  } else if (has("hit")) {
    out = tone(out, 0, 0.25, 140, 50, 0.7, 14);
    out = noiseBurst(out, 0, 0.05, 0.4, 60, 0.5, noise);
  } else if (has("popup") || has("pop") || has("dialog")) {
    out = tone(out, 0, 0.12, 420, 980, 0.35, 10);
  } else if (has("bid")) {
    out = tone(out, 0, 0.09, 660, 660, 0.3, 12, 1);
    out = tone(out, 0.09, 0.2, 990, 990, 0.3, 10, 1);
  } else if (has("play")) {
    out = tone(out, 0, 0.08, 523, 523, 0.3, 8, 1);
    out = tone(out, 0.08, 0.2, 784, 784, 0.3, 8, 1);
  } else {
    out = tone(out, 0, 0.05, 1500, 1100, 0.4, 60);
    out = noiseBurst(out, 0, 0.01, 0.2, 300, 0.8, noise);
  }
  return out;
}

const isVoice = (n) => !n.includes("typing") && (n.startsWith("male") || n.startsWith("female") || n.startsWith("host") || n.includes("hint"));
function babble(name, length) {
  const n = name.toLowerCase();
  const pitch = n.startsWith("female") ? 240 : n.startsWith("host") ? 150 : 120;
  let out = new Float32Array(0);
  const syllables = Math.min(12, Math.max(2, Math.floor(length * 3)));
  for (let i = 0; i < syllables; i++) {
    const f = pitch * (1 + (0.12 * ((i * 7) % 5)) / 4);
    out = tone(out, i * 0.28, 0.22, f, f * 0.9, 0.25, 4, 2);
  }
  return out;
}

// Exactly the clip's length; a cut fades out over 15 ms so that it never clicks.
function fit(s, length) {
  const n = frames(length), out = new Float32Array(Math.max(1, n));
  out.set(s.subarray(0, n));
  if (s.length > n) {
    const fade = Math.min(n, frames(0.015));
    for (let i = 0; i < fade; i++) out[n - fade + i] *= 1 - (i + 1) / fade;
  }
  for (let i = 0; i < out.length; i++) out[i] = Math.max(-1, Math.min(1, out[i]));
  return out;
}

export class Sound {
  constructor(clips) {
    this.clips = clips;  // name → length in seconds
    this.context = null;
    this.buffers = new Map();
    this.channels = new Map();
    this.played = 0;  // clips started since the page opened
  }
  unlock() {
    if (this.context) {
      if (this.context.state === "suspended") this.context.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.context = new Context();
  }
  setBackground(hidden) {
    if (!this.context) return;
    if (hidden) this.context.suspend();
    else this.context.resume();
  }
  buffer(name) {
    let b = this.buffers.get(name);
    if (b || !this.context) return b;
    const length = Number(this.clips[name]);
    if (!(length > 0)) return null;
    const lower = name.toLowerCase();
    const samples = fit(lower === "music" || lower.includes("music") ? music(length) : isVoice(lower) ? babble(name, length) : effect(name, length), length);
    b = this.context.createBuffer(1, samples.length, RATE);
    b.copyToChannel(samples, 0);
    this.buffers.set(name, b);
    return b;
  }
  stop(ch) {
    const c = this.channels.get(ch);
    if (!c) return;
    if (c.node) { try { c.node.stop(); } catch { /* already over */ } }
    this.channels.delete(ch);
  }
  play(ops, names) {
    for (let i = 0; i < ops.length; ) {
      const what = ops[i++];
      if (what === 0) break;
      const ch = ops[i++];
      // Spoken lines go to the browser's synthesiser where it has a voice (speech.js).
      if (this.speech && (what === 2 || what === 3 || (what === 5 && ops[i] === 0))) this.speech.stop(ch);
      if (what === 1) {
        const name = names[ops[i++]], loop = ops[i++] === 1, volume = ops[i++];
        if (this.speech && this.speech.say(name, ch, volume, this.context !== null)) continue;
        const buffer = this.context && this.context.state !== "closed" ? this.buffer(name) : null;
        if (!buffer) continue;  // silent until the first tap, or a clip without a length
        const gain = this.context.createGain();
        gain.gain.value = volume;
        gain.connect(this.context.destination);
        const node = this.context.createBufferSource();
        node.buffer = buffer;
        node.loop = loop;
        node.connect(gain);
        node.start();
        this.played++;
        const c = { node, gain, name, started: this.context.currentTime, offset: 0, loop };
        node.onended = () => { if (this.channels.get(ch) === c) this.channels.delete(ch); };
        this.channels.set(ch, c);
      } else if (what === 2) {
        this.stop(ch);
      } else if (what === 3) {
        const c = this.channels.get(ch);
        if (c && c.node) {
          c.offset += this.context.currentTime - c.started;
          c.node.onended = null;
          try { c.node.stop(); } catch { /* over */ }
          c.node = null;
        }
      } else if (what === 4) {
        const c = this.channels.get(ch);
        if (c && !c.node) {
          const node = this.context.createBufferSource();
          node.buffer = this.buffer(c.name) || null;
          node.loop = c.loop;
          node.connect(c.gain);
          node.start(0, c.offset % ((node.buffer && node.buffer.duration) || 1));
          c.node = node;
          c.started = this.context.currentTime;
        }
      } else if (what === 5) {
        const v = ops[i++];
        const c = this.channels.get(ch);
        if (c) c.gain.gain.value = v;
      }
    }
  }
}
