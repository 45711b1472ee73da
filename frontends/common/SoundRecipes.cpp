/*
 * Turns a clip's name and length into mono samples. MakeClip chooses a music, voice or effect
 * recipe from words in the name; the recipe mixes tones and noise bursts into a buffer that grows
 * as they are added, and FitClip then sets its exact length. Recipes need not watch the clip's
 * end, since what overruns is cut and what falls short becomes silence. VoiceLineOf stands apart
 * from this path: it makes no samples, only the words and settings for a speech synthesiser.
 */
#include "frontends/common/SoundRecipes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/engine/JsonText.h"

namespace sb {
namespace {
constexpr float kTau = 6.2831853f;

using Samples = ClipSamples;

// The lambda takes unsigned char because tolower is undefined for the negative values a plain char
// may hold.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
bool Has(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }

// A small deterministic noise source: synthesis never touches the game's random draws.
struct Noise {
    // Must not be zero: the shifts and xors in Next would then give zero for ever. Each recipe
    // starts a Noise of its own from this seed, which makes its samples repeatable.
    uint32_t state = 0x9e3779b9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// Rounds to the nearest sample and takes a negative time as zero: 0.05 s at 48000 is 2400.
size_t Frames(float seconds, int rate) {
    return static_cast<size_t>(std::lround(std::max(0.f, seconds) * static_cast<float>(rate)));
}

// Adds to what is already in `out`, so overlapping tones mix, and lengthens it when needed. The
// pitch slides in a straight line from f0 to f1; `wave` is 0 for a sine, 1 for a square and
// anything else for a triangle.
void Tone(int rate, Samples& out, float start, float length, float f0, float f1, float gain, float decay,
          int wave = 0) {
    const size_t a = Frames(start, rate), n = Frames(length, rate);
    if (out.size() < a + n) out.resize(a + n, 0);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate),
                    u = static_cast<float>(i) / static_cast<float>(n);
        const float f = f0 + (f1 - f0) * u;
        // The phase is summed step by step, so a sliding pitch bends without jumps. Keeping only
        // its fraction holds it in 0..1, as the wave shapes below expect.
        phase += f / static_cast<float>(rate);
        phase -= std::floor(phase);
        float v = wave == 0   ? std::sin(kTau * phase)
                  : wave == 1 ? (phase < 0.5f ? 1.f : -1.f)
                              : 4.f * std::fabs(phase - 0.5f) - 1.f;
        // A 4 ms rise from zero: square and triangle waves begin at full height and would click
        // without it.
        const float attack = std::min(1.f, t / 0.004f);
        out[a + i] += v * gain * attack * std::exp(-decay * t);
    }
}

// A one-pole low-pass over the noise: `smooth` near 1 lets the hiss through, near 0 leaves a dull
// rumble. The noise is passed by reference so that successive bursts differ.
void NoiseBurst(int rate, Samples& out, float start, float length, float gain, float decay, float smooth,
                Noise& noise) {
    const size_t a = Frames(start, rate), n = Frames(length, rate);
    if (out.size() < a + n) out.resize(a + n, 0);
    float low = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        low += (noise.Next() - low) * smooth;
        out[a + i] += low * gain * std::exp(-decay * t);
    }
}

// The game's loop: sixteen bars of a bright four-chord progression at 120 beats a minute, a
// bass, a soft pad, an arpeggio and a hi-hat, so that it loops without a seam at 32 s.
Samples Music(float length, int rate) {
    Samples out(Frames(length, rate), 0);
    Noise noise;
    const float beat = 0.5f;
    const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C, A, F, G
    // Ratios of each chord's third to its root: 1.2599 is a major third, 1.1892 a minor one, so
    // the second chord is A minor. The 1.4983 used below is the fifth.
    const float thirds[4] = {1.2599f, 1.1892f, 1.2599f, 1.2599f};
    // A bar lasts 2 s, so 32 s gives 16 bars. A part bar at the end stays silent, and a clip under
    // 2 s still gets one bar, trimmed below.
    const int bars = std::max(1, static_cast<int>(length / (4 * beat)));
    for (int bar = 0; bar < bars; ++bar) {
        const float root = roots[bar % 4], t0 = static_cast<float>(bar) * 4 * beat;
        for (int b = 0; b < 4; ++b)
            Tone(rate, out, t0 + static_cast<float>(b) * beat, beat * 0.95f, root / 2, root / 2, 0.32f, 3.f, 2);
        for (float k : {1.f, thirds[bar % 4], 1.4983f}) Tone(rate, out, t0, 4 * beat, root * k, root * k, 0.07f, 0.4f);
        const float arp[8] = {1, thirds[bar % 4], 1.4983f, 2, 1.4983f, thirds[bar % 4], 2, 2 * thirds[bar % 4]};
        for (int e = 0; e < 8; ++e)
            Tone(rate, out, t0 + static_cast<float>(e) * beat / 2, beat / 2, root * 2 * arp[e], root * 2 * arp[e], 0.1f,
                 9.f, 1);
        for (int e = 0; e < 8; ++e)
            NoiseBurst(rate, out, t0 + static_cast<float>(e) * beat / 2 + beat / 4, 0.05f, 0.08f, 60.f, 0.9f, noise);
    }
    // Drops whatever ran past the end. FitClip then finds the length already right and adds no
    // fade to the loop.
    out.resize(Frames(length, rate));
    return out;
}

// Short effects by keywords of the clip's name; the result is fitted to the clip's length after.
Samples Effect(const std::string& name, float length, int rate) {
    const std::string n = Lower(name);
    Samples out;
    Noise noise;
    // The first match wins, so the order of these tests matters: a name with both "coin" and
    // "popup" sounds as a coin.
    if (Has(n, "typing")) {
        // Keys at an uneven pace over the whole clip, so that the loop sounds like typing.
        for (float t = 0; t + 0.03f < length; t += 0.07f + 0.05f * std::fabs(noise.Next())) {
            // A key lasts 0.03 s, and the loop's condition leaves out one that would pass the
            // clip's end. The next follows after 0.07 to 0.12 s.
            NoiseBurst(rate, out, t, 0.03f, 0.35f, 140.f, 0.6f, noise);
            Tone(rate, out, t, 0.02f, 1800, 1500, 0.12f, 200.f);
        }
    } else if (Has(n, "coin")) {
        // Three pairs of notes 0.12 s apart, whose long second notes overlap. The last one ends at
        // 0.24 + 0.06 + 0.4 = 0.7 s, so a shorter clip loses its tail.
        for (int i = 0; i < 3; ++i) {
            Tone(rate, out, 0.12f * static_cast<float>(i), 0.1f, 1975.5f, 1975.5f, 0.25f, 25.f, 1);
            Tone(rate, out, 0.12f * static_cast<float>(i) + 0.06f, 0.4f, 2637.f, 2637.f, 0.22f, 9.f, 1);
        }
    } else if (Has(n, "beep") || Has(n, "timer")) {
        Tone(rate, out, 0, std::min(length, 0.18f), 880, 880, 0.35f, 2.f, 1);
    } else if (Has(n, "shutter")) {
        // A roller shutter going up: a rattle that rises, then a stop.
        for (float t = 0; t < length * 0.85f; t += 0.045f)
            NoiseBurst(rate, out, t, 0.04f, 0.4f, 70.f, 0.35f + 0.3f * t / length, noise);
        NoiseBurst(rate, out, length * 0.85f, 0.15f, 0.6f, 30.f, 0.2f, noise);
    } else if (Has(n, "lock") || Has(n, "cutter")) {
        // The cutter's squeeze and the shackle's snap, with a ring of metal.
        NoiseBurst(rate, out, 0, length * 0.5f, 0.15f, 3.f, 0.1f, noise);
        NoiseBurst(rate, out, length * 0.5f, 0.08f, 0.8f, 40.f, 0.8f, noise);
        Tone(rate, out, length * 0.5f, length * 0.5f, 2400, 2380, 0.18f, 8.f);
        Tone(rate, out, length * 0.5f, length * 0.5f, 3530, 3510, 0.1f, 10.f);
    } else if (Has(n, "car")) {
        // Each half second slides up 5 Hz while the base climbs 20 Hz over the clip: in a 4 s clip
        // the piece at 2 s goes from 65 to 70 Hz.
        for (float t = 0; t < length; t += 0.5f)
            Tone(rate, out, t, 0.5f, 55 + 20 * t / length, 60 + 20 * t / length, 0.3f, 0.5f, 2);
        NoiseBurst(rate, out, 0, length, 0.1f, 0.3f, 0.05f, noise);
    } else if (Has(n, "confetti")) {
        NoiseBurst(rate, out, 0, 0.12f, 0.6f, 30.f, 0.7f, noise);
        // Five starting pitches, 2000 to 2600 Hz, come round twice; all slide to 2400, so the
        // lower three rise and the upper two fall.
        for (int i = 0; i < 10; ++i)
            Tone(rate, out, 0.08f + 0.1f * static_cast<float>(i), 0.12f, 2000 + 150.f * static_cast<float>(i % 5), 2400,
                 0.12f, 25.f);
    } else if (Has(n, "hit")) {
        Tone(rate, out, 0, 0.25f, 140, 50, 0.7f, 14.f);
        NoiseBurst(rate, out, 0, 0.05f, 0.4f, 60.f, 0.5f, noise);
    } else if (Has(n, "popup") || Has(n, "pop") || Has(n, "dialog")) {
        Tone(rate, out, 0, 0.12f, 420, 980, 0.35f, 10.f);
    } else if (Has(n, "bid")) {
        Tone(rate, out, 0, 0.09f, 660, 660, 0.3f, 12.f, 1);
        Tone(rate, out, 0.09f, 0.2f, 990, 990, 0.3f, 10.f, 1);
    } else if (Has(n, "play")) {
        Tone(rate, out, 0, 0.08f, 523, 523, 0.3f, 8.f, 1);
        Tone(rate, out, 0.08f, 0.2f, 784, 784, 0.3f, 8.f, 1);
    } else {
        // Clicks and ticks: a short bright blip.
        Tone(rate, out, 0, 0.05f, 1500, 1100, 0.4f, 60.f);
        NoiseBurst(rate, out, 0, 0.01f, 0.2f, 300.f, 0.8f, noise);
    }
    return out;
}

// Tones for a call when there is no speech synthesiser: a few syllables at the speaker's pitch.
Samples Babble(const std::string& name, float length, int rate) {
    const std::string n = Lower(name);
    const float pitch = n.starts_with("female") ? 240.f : n.starts_with("host") ? 150.f : 120.f;
    Samples out;
    // About three syllables a second, cut to a whole number: 1.5 s gives 4, the last ending at 3 *
    // 0.28 + 0.22 = 1.06 s.
    const int syllables = std::clamp(static_cast<int>(length * 3), 2, 12);
    for (int i = 0; i < syllables; ++i) {
        // (i * 7) % 5 runs 0, 2, 4, 1, 3, which varies the pitch without random draws: 240 Hz
        // becomes 240, 254.4, 268.8 and so on, at most 12% up.
        const float f = pitch * (1.f + 0.12f * static_cast<float>((i * 7) % 5) / 4.f);
        Tone(rate, out, static_cast<float>(i) * 0.28f, 0.22f, f, f * 0.9f, 0.25f, 4.f, 2);
    }
    return out;
}

}  // namespace

void FitClip(ClipSamples& s, float length, int rate) {
    const size_t n = Frames(length, rate);
    if (s.size() > n) {
        // A clip shorter than the fade is faded over its whole length; with n at 0 the loop does
        // nothing.
        const size_t fade = std::min(n, Frames(0.015f, rate));
        for (size_t i = 0; i < fade; ++i) s[n - fade + i] *= 1.f - static_cast<float>(i + 1) / static_cast<float>(fade);
    }
    s.resize(n, 0.f);
}

bool IsVoiceClip(const std::string& name) {
    const std::string n = Lower(name);
    // Has to come before the "hint" test, which would otherwise claim a name holding both words.
    if (Has(n, "typing")) return false;
    return n.starts_with("male") || n.starts_with("female") || n.starts_with("host") || Has(n, "hint");
}

ClipSamples MakeClip(const std::string& name, float length, int rate) {
    ClipSamples s = Has(Lower(name), "music") ? Music(length, rate)
                    : IsVoiceClip(name)       ? Babble(name, length, rate)
                                              : Effect(name, length, rate);
    FitClip(s, length, rate);
    return s;
}

// The words of a clip's call: from content/voices.json, else from its name ("HostGoingOnce":
// "going once").
VoiceLine VoiceLineOf(Library& library, const std::string& name) {
    VoiceLine v;
    const std::string n = Lower(name);
    // These defaults are set before the file is read, because they are the fallbacks handed to
    // ValueOr below.
    v.voice = n.starts_with("female") ? "en-us+f3" : n.starts_with("host") ? "en+m1" : "en-us+m3";
    if (n.starts_with("host")) v.speed = 175;
    const Json* voices = library.ContentFile("voices.json");
    // The entry is looked up by the name in its own case, not the lowered one.
    if (voices && voices->is_object() && voices->contains(name) && (*voices)[name].is_object()) {
        const Json& j = (*voices)[name];
        v.say = ValueOr(j, "say", std::string());
        v.voice = ValueOr(j, "voice", v.voice);
        v.speed = std::clamp(ValueOr(j, "speed", v.speed), 80, 450);
        v.pitch = std::clamp(ValueOr(j, "pitch", v.pitch), 0, 99);
    }
    if (v.say.empty()) {
        std::string words;
        for (char c : name) {
            // Digits vanish and each later capital starts a new word: "Male2TooHigh" becomes "male
            // too high".
            if (std::isdigit(static_cast<unsigned char>(c))) continue;
            if (std::isupper(static_cast<unsigned char>(c)) && !words.empty()) words.push_back(' ');
            words.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        // The first word names the speaker and is dropped, leaving "too high"; a name of one word
        // is said whole.
        const auto space = words.find(' ');
        v.say = space == std::string::npos ? words : words.substr(space + 1);
    }
    return v;
}

}  // namespace sb
