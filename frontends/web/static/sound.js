// The game's sound with Web Audio. The module makes every clip's samples (the window's recipes,
// at exactly the clip's length: the music loop, effects by keywords of their names, the spoken
// calls of the auctioneer, the customers and the hints as tones at the speaker's pitch); this
// plays them, each made once, when its clip first plays. Browsers start sound only after a
// gesture: unlock() is called on the first tap. play() carries out the frame's orders from the
// module: 1 play CH CLIP LOOP VOLUME, 2 stop CH, 3 pause CH, 4 resume CH, 5 volume CH V; 0 ends them.
export class Sound {
  // `samples(name)`: the clip's samples from the module, { data: Float32Array, rate }, or null.
  constructor(samples) {
    this.samples = samples;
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
  // The clip's buffer, made on its first play (null, and not asked again, for a clip without samples).
  buffer(name) {
    if (!this.context) return null;
    if (this.buffers.has(name)) return this.buffers.get(name);
    const made = this.samples(name);
    let b = null;
    if (made && made.data.length > 0) {
      b = this.context.createBuffer(1, made.data.length, made.rate);
      b.copyToChannel(made.data, 0);
    }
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
