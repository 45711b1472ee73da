// The spoken lines — the auctioneer's calls, the customers' bids and drop-outs, the hints'
// narration — through the browser's own speech synthesiser (Web Speech API), as the window
// speaks them with espeak-ng: the words of content/voices.json (else the clip's name in words),
// a female, male or auctioneer's voice by the clip's name, its speed and pitch. Where the
// browser has no synthesiser or no voice, nothing is spoken here and the sound plays its tones.
//
// The synthesiser says one line at a time: a new line cuts the one being said (calls are short
// and must come when the game calls them, not queued behind the last), and a stop, a pause or a
// silencing of the channel that is speaking ends it, as the clip on that channel would end.
const kWindowSpeed = 165;  // espeak-ng's words a minute, the synthesiser's rate 1

export const isSpoken = (name) => {
  const n = name.toLowerCase();
  return !n.includes("typing") && (n.startsWith("male") || n.startsWith("female") || n.startsWith("host") || n.includes("hint"));
};

function wordsOf(name) {
  const words = name.replace(/[0-9]/g, "").replace(/([a-z])([A-Z])/g, "$1 $2").toLowerCase();
  const space = words.indexOf(" ");
  return space < 0 ? words : words.slice(space + 1);
}

export class Speech {
  constructor(voices, synth = globalThis.speechSynthesis, Utterance = globalThis.SpeechSynthesisUtterance) {
    this.lines = voices && typeof voices === "object" ? voices : {};
    this.synth = synth && Utterance ? synth : null;
    this.Utterance = Utterance;
    this.voices = [];
    this.speaking = null;  // { channel, utterance }
    this.said = [];        // the last lines said, for a page's checks: { name, text }
    this.onLine = null;    // (name, text) for every spoken clip played, said aloud or not
    document.addEventListener("visibilitychange", () => this.setBackground(document.hidden));
    if (!this.synth) return;
    const read = () => { this.voices = [...(this.synth.getVoices() || [])]; };
    read();
    if (this.synth.addEventListener) this.synth.addEventListener("voiceschanged", read);
  }

  // Whether lines are spoken here (a synthesiser with a voice), so the tones are left out.
  get available() {
    return this.synth !== null && this.voices.length > 0;
  }

  pick(female) {
    const english = this.voices.filter((v) => /^en/i.test(v.lang || ""));
    const pool = english.length ? english : this.voices;
    const byName = pool.find((v) => (female ? /female|woman|zira|samantha|victoria|karen/i : /\bmale\b|man|david|daniel|alex/i).test(v.name));
    return byName || pool.find((v) => v.default) || pool[0];
  }

  // The words of a spoken clip.
  textOf(name) {
    const entry = this.lines[name] && typeof this.lines[name] === "object" ? this.lines[name] : {};
    return typeof entry.say === "string" && entry.say ? entry.say : wordsOf(name);
  }

  // Says the clip's line on `channel` (once the page may make sound: `allowed`, after the
  // player's first gesture); false when the clip is not a spoken line or nothing can speak it
  // here (the caller plays the tones then). Every line said or not is told to `onLine` (the
  // page's captions).
  say(name, channel, volume = 1, allowed = true) {
    if (!isSpoken(name)) return false;
    const entry = this.lines[name] && typeof this.lines[name] === "object" ? this.lines[name] : {};
    const text = this.textOf(name);
    if (this.onLine) this.onLine(name, text);
    if (!this.available || !allowed) return false;
    const n = name.toLowerCase();
    const female = n.startsWith("female") || (typeof entry.voice === "string" && /\+f/.test(entry.voice));
    const host = n.startsWith("host");
    const speed = Number.isFinite(entry.speed) ? Math.min(450, Math.max(80, entry.speed)) : host ? 175 : kWindowSpeed;
    const pitch = Number.isFinite(entry.pitch) ? Math.min(99, Math.max(0, entry.pitch)) : 50;
    const u = new this.Utterance(text);
    const voice = this.pick(female);
    if (voice) u.voice = voice;
    u.lang = (voice && voice.lang) || "en-US";
    u.rate = speed / kWindowSpeed;
    u.pitch = Math.min(2, Math.max(0, (female ? 1.25 : host ? 0.9 : 0.8) * (pitch / 50)));
    u.volume = Math.min(1, Math.max(0, volume));
    if (this.speaking) this.synth.cancel();
    const speaking = { channel, utterance: u };
    u.onend = u.onerror = () => { if (this.speaking === speaking) this.speaking = null; };
    this.speaking = speaking;
    this.synth.speak(u);
    this.said.push({ name, text });
    if (this.said.length > 50) this.said.shift();
    return true;
  }

  // The channel's clip stopped, paused or went silent: its line ends.
  stop(channel) {
    if (!this.speaking || this.speaking.channel !== channel) return;
    this.speaking = null;
    this.synth.cancel();
  }

  // The page went to the background (or came back): nothing is said meanwhile.
  setBackground(hidden) {
    if (!this.synth) return;
    if (hidden) {
      this.speaking = null;
      this.synth.cancel();
    }
  }
}
