#include "frontends/sdl/Sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <future>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "frontends/sdl/LruCache.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Audio.h"

extern char** environ;

namespace sb {
namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 64;
constexpr size_t kKeptFrames = 8 * kRate;
constexpr float kTau = 6.2831853f;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}
bool Has(const std::string& lower, const char* word) { return lower.find(word) != std::string::npos; }

// A small deterministic noise source: synthesis never touches the game's random draws.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

using Samples = std::vector<float>;  // mono, kRate per second, -1..1

size_t Frames(float seconds) { return static_cast<size_t>(std::lround(std::max(0.f, seconds) * kRate)); }

void Tone(Samples& out, float start, float length, float f0, float f1, float gain, float decay, int wave = 0) {
    const size_t a = Frames(start), n = Frames(length);
    if (out.size() < a + n) out.resize(a + n, 0);
    float phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate, u = static_cast<float>(i) / static_cast<float>(n);
        const float f = f0 + (f1 - f0) * u;
        phase += f / kRate;
        phase -= std::floor(phase);
        float v = wave == 0   ? std::sin(kTau * phase)
                  : wave == 1 ? (phase < 0.5f ? 1.f : -1.f)
                              : 4.f * std::fabs(phase - 0.5f) - 1.f;
        const float attack = std::min(1.f, t / 0.004f);
        out[a + i] += v * gain * attack * std::exp(-decay * t);
    }
}

void NoiseBurst(Samples& out, float start, float length, float gain, float decay, float smooth, Noise& noise) {
    const size_t a = Frames(start), n = Frames(length);
    if (out.size() < a + n) out.resize(a + n, 0);
    float low = 0;
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        low += (noise.Next() - low) * smooth;
        out[a + i] += low * gain * std::exp(-decay * t);
    }
}

// The game's loop: sixteen bars of a bright four-chord progression at 120 beats a minute, a
// bass, a soft pad, an arpeggio and a hi-hat, so that it loops without a seam at 32 s.
Samples Music(float length) {
    Samples out(Frames(length), 0);
    Noise noise;
    const float beat = 0.5f;
    const float roots[4] = {130.81f, 110.0f, 87.31f, 98.0f};  // C, A, F, G
    const float thirds[4] = {1.2599f, 1.1892f, 1.2599f, 1.2599f};
    const int bars = std::max(1, static_cast<int>(length / (4 * beat)));
    for (int bar = 0; bar < bars; ++bar) {
        const float root = roots[bar % 4], t0 = static_cast<float>(bar) * 4 * beat;
        for (int b = 0; b < 4; ++b)
            Tone(out, t0 + static_cast<float>(b) * beat, beat * 0.95f, root / 2, root / 2, 0.32f, 3.f, 2);
        for (float k : {1.f, thirds[bar % 4], 1.4983f}) Tone(out, t0, 4 * beat, root * k, root * k, 0.07f, 0.4f);
        const float arp[8] = {1, thirds[bar % 4], 1.4983f, 2, 1.4983f, thirds[bar % 4], 2, 2 * thirds[bar % 4]};
        for (int e = 0; e < 8; ++e)
            Tone(out, t0 + static_cast<float>(e) * beat / 2, beat / 2, root * 2 * arp[e], root * 2 * arp[e], 0.1f, 9.f,
                 1);
        for (int e = 0; e < 8; ++e)
            NoiseBurst(out, t0 + static_cast<float>(e) * beat / 2 + beat / 4, 0.05f, 0.08f, 60.f, 0.9f, noise);
    }
    out.resize(Frames(length));
    return out;
}

// Short effects by keywords of the clip's name; the result is fitted to the clip's length after.
Samples Effect(const std::string& name, float length) {
    const std::string n = Lower(name);
    Samples out;
    Noise noise;
    if (Has(n, "typing")) {
        // Keys at an uneven pace over the whole clip, so that the loop sounds like typing.
        for (float t = 0; t + 0.03f < length; t += 0.07f + 0.05f * std::fabs(noise.Next())) {
            NoiseBurst(out, t, 0.03f, 0.35f, 140.f, 0.6f, noise);
            Tone(out, t, 0.02f, 1800, 1500, 0.12f, 200.f);
        }
    } else if (Has(n, "coin")) {
        for (int i = 0; i < 3; ++i) {
            Tone(out, 0.12f * static_cast<float>(i), 0.1f, 1975.5f, 1975.5f, 0.25f, 25.f, 1);
            Tone(out, 0.12f * static_cast<float>(i) + 0.06f, 0.4f, 2637.f, 2637.f, 0.22f, 9.f, 1);
        }
    } else if (Has(n, "beep") || Has(n, "timer")) {
        Tone(out, 0, std::min(length, 0.18f), 880, 880, 0.35f, 2.f, 1);
    } else if (Has(n, "shutter")) {
        // A roller shutter going up: a rattle that rises, then a stop.
        for (float t = 0; t < length * 0.85f; t += 0.045f)
            NoiseBurst(out, t, 0.04f, 0.4f, 70.f, 0.35f + 0.3f * t / length, noise);
        NoiseBurst(out, length * 0.85f, 0.15f, 0.6f, 30.f, 0.2f, noise);
    } else if (Has(n, "lock") || Has(n, "cutter")) {
        // The cutter's squeeze and the shackle's snap, with a ring of metal.
        NoiseBurst(out, 0, length * 0.5f, 0.15f, 3.f, 0.1f, noise);
        NoiseBurst(out, length * 0.5f, 0.08f, 0.8f, 40.f, 0.8f, noise);
        Tone(out, length * 0.5f, length * 0.5f, 2400, 2380, 0.18f, 8.f);
        Tone(out, length * 0.5f, length * 0.5f, 3530, 3510, 0.1f, 10.f);
    } else if (Has(n, "car")) {
        for (float t = 0; t < length; t += 0.5f)
            Tone(out, t, 0.5f, 55 + 20 * t / length, 60 + 20 * t / length, 0.3f, 0.5f, 2);
        NoiseBurst(out, 0, length, 0.1f, 0.3f, 0.05f, noise);
    } else if (Has(n, "confetti")) {
        NoiseBurst(out, 0, 0.12f, 0.6f, 30.f, 0.7f, noise);
        for (int i = 0; i < 10; ++i)
            Tone(out, 0.08f + 0.1f * static_cast<float>(i), 0.12f, 2000 + 150.f * static_cast<float>(i % 5), 2400,
                 0.12f, 25.f);
    } else if (Has(n, "hit")) {
        Tone(out, 0, 0.25f, 140, 50, 0.7f, 14.f);
        NoiseBurst(out, 0, 0.05f, 0.4f, 60.f, 0.5f, noise);
    } else if (Has(n, "popup") || Has(n, "pop") || Has(n, "dialog")) {
        Tone(out, 0, 0.12f, 420, 980, 0.35f, 10.f);
    } else if (Has(n, "bid")) {
        Tone(out, 0, 0.09f, 660, 660, 0.3f, 12.f, 1);
        Tone(out, 0.09f, 0.2f, 990, 990, 0.3f, 10.f, 1);
    } else if (Has(n, "play")) {
        Tone(out, 0, 0.08f, 523, 523, 0.3f, 8.f, 1);
        Tone(out, 0.08f, 0.2f, 784, 784, 0.3f, 8.f, 1);
    } else {
        // Clicks and ticks: a short bright blip.
        Tone(out, 0, 0.05f, 1500, 1100, 0.4f, 60.f);
        NoiseBurst(out, 0, 0.01f, 0.2f, 300.f, 0.8f, noise);
    }
    return out;
}

// The calls of the customers and the auctioneer and the hints' voice lines; the hint's typing
// sound is an effect.
bool IsVoice(const std::string& name) {
    const std::string n = Lower(name);
    if (Has(n, "typing")) return false;
    return n.starts_with("male") || n.starts_with("female") || n.starts_with("host") || Has(n, "hint");
}

// Tones for a call when there is no speech synthesiser: a few syllables at the speaker's pitch.
Samples Babble(const std::string& name, float length) {
    const std::string n = Lower(name);
    const float pitch = n.starts_with("female") ? 240.f : n.starts_with("host") ? 150.f : 120.f;
    Samples out;
    const int syllables = std::clamp(static_cast<int>(length * 3), 2, 12);
    for (int i = 0; i < syllables; ++i) {
        const float f = pitch * (1.f + 0.12f * static_cast<float>((i * 7) % 5) / 4.f);
        Tone(out, static_cast<float>(i) * 0.28f, 0.22f, f, f * 0.9f, 0.25f, 4.f, 2);
    }
    return out;
}

// Cuts or pads to exactly the clip's length; a cut fades out over 15 ms so that it never clicks.
void Fit(Samples& s, float length) {
    const size_t n = Frames(length);
    if (s.size() > n) {
        const size_t fade = std::min(n, Frames(0.015f));
        for (size_t i = 0; i < fade; ++i) s[n - fade + i] *= 1.f - static_cast<float>(i + 1) / static_cast<float>(fade);
    }
    s.resize(n, 0.f);
}

struct Voice {
    std::string say, voice;
    int speed = 165, pitch = 50;
};

// The words of a clip's call: from content/voices.json, else from its name ("HostGoingOnce":
// "going once").
Voice VoiceFor(Library& library, const std::string& name) {
    Voice v;
    const std::string n = Lower(name);
    v.voice = n.starts_with("female") ? "en-us+f3" : n.starts_with("host") ? "en+m1" : "en-us+m3";
    if (n.starts_with("host")) v.speed = 175;
    const Json* voices = library.ContentFile("voices.json");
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
            if (std::isdigit(static_cast<unsigned char>(c))) continue;
            if (std::isupper(static_cast<unsigned char>(c)) && !words.empty()) words.push_back(' ');
            words.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        }
        const auto space = words.find(' ');
        v.say = space == std::string::npos ? words : words.substr(space + 1);
    }
    return v;
}

std::string SafeFileName(const std::string& name) {
    std::string out;
    for (char c : name) out.push_back(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' ? c : '_');
    return out.empty() ? "clip" : out;
}

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p(path);
    size_t start = 0;
    while (start <= p.size()) {
        const size_t end = std::min(p.find(':', start), p.size());
        const std::filesystem::path dir = p.substr(start, end - start);
        std::error_code ec;
        if (!dir.empty() && std::filesystem::exists(dir / program, ec)) return true;
        start = end + 1;
    }
    return false;
}

// Starts espeak-ng writing `wav`; the words are one argument, never read by a shell.
pid_t Speak(const Voice& v, const std::filesystem::path& wav) {
    std::vector<std::string> args{
        "espeak-ng", "-v",         v.voice, "-s", std::to_string(v.speed), "-p", std::to_string(v.pitch),
        "-w",        wav.string(), "--",    v.say};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool LoadWav(const std::filesystem::path& file, Samples& out) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &wav, &data, &bytes)) return false;
    SDL_AudioStream* stream = SDL_NewAudioStream(wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, kRate);
    bool ok =
        stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 && SDL_AudioStreamFlush(stream) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float)));
        out.resize(got > 0 ? static_cast<size_t>(got) / sizeof(float) : 0);
        ok = !out.empty();
    }
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(data);
    return ok;
}

// A clip's samples and the mixer's chunk that plays them (freed with them).
struct Made {
    std::vector<Sint16> pcm;  // mono at kRate
    Mix_Chunk* chunk = nullptr;
    Made() = default;
    explicit Made(std::vector<Sint16> samples) : pcm(std::move(samples)) {
        if (!pcm.empty())
            chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(pcm.data()), static_cast<Uint32>(pcm.size() * 2));
    }
    // A moved vector keeps its buffer, which the chunk plays from.
    Made(Made&& o) noexcept : pcm(std::move(o.pcm)), chunk(std::exchange(o.chunk, nullptr)) {}
    Made& operator=(Made&& o) noexcept {
        std::swap(pcm, o.pcm);
        std::swap(chunk, o.chunk);
        return *this;
    }
    ~Made() {
        if (chunk) Mix_FreeChunk(chunk);
    }
};

// Whether a channel is playing the chunk (paused counts).
bool OnAChannel(const Mix_Chunk* chunk) {
    if (!chunk) return false;
    for (int c = 0, n = Mix_AllocateChannels(-1); c < n; ++c)
        if (Mix_Playing(c) && Mix_GetChunk(c) == chunk) return true;
    return false;
}

struct Playing {
    int channel = -1;
    Mix_Chunk* chunk = nullptr;
    unsigned serial = 0;  // a one-shot's
    bool Live() const { return channel >= 0 && Mix_Playing(channel) && Mix_GetChunk(channel) == chunk; }
    void Halt() {
        if (Live()) Mix_HaltChannel(channel);
        channel = -1;
    }
};

struct Tracked {
    unsigned serial = 0;
    const AudioClip* clip = nullptr;
    Playing main;
    bool started = false;
    int lastShot = 0;
    std::vector<Playing> shots;
    bool survivor = false;
    uint64_t seen = 0;
};
}  // namespace

// A clip to make: its name and length from content, and the words when it is spoken.
struct WindowSound::Wanted {
    std::string name;
    float length = 0;
    bool voice = false;
    Voice words;
};

// How to make a clip again once its samples were let go, and what is known of it.
struct Recipe {
    WindowSound::Wanted wanted;
    std::filesystem::path wav;  // the spoken words, when they were synthesised
    double seconds = 0;
    bool spoken = false;
};

// What the worker hands over: every clip's recipe, and the samples of those kept from the start.
struct MadeClips {
    std::map<std::string, Recipe> recipes;
    std::vector<std::pair<std::string, std::vector<Sint16>>> kept;
};

struct WindowSound::Impl {
    std::future<MadeClips> pending;
    bool ready = false;
    std::chrono::steady_clock::time_point began;
    double madeSeconds = 0;
    // Takes the clips once they are made (waiting for them with `wait`).
    void Adopt(bool wait);
    std::map<std::string, Recipe> recipes;
    LruCache<std::string, Made> clips{kSampleBytes};
    std::unordered_map<const AudioSource*, Tracked> sources;
    uint64_t frame = 0;
    uint64_t sceneLoads = 0;
    bool background = false;

    ~Impl() {
        if (pending.valid()) pending.wait();
        Mix_HaltChannel(-1);
        clips.Clear();
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // The clip's chunk, its samples made again if they were let go (a few milliseconds for
    // any clip but the long music, which is kept while it plays).
    Mix_Chunk* Chunk(const AudioClip* clip);
    Made& Keep(const std::string& name, std::vector<Sint16> pcm) {
        const size_t bytes = pcm.size() * sizeof(Sint16) + 64;
        Made& kept = clips.Put(name, Made(std::move(pcm)), bytes, frame);
        // A clip as long as the music is kept for good: making it again (about 110 ms) would
        // stall a frame.
        clips.Trim(frame, [](const Made& m) { return m.pcm.size() >= kKeptFrames || OnAChannel(m.chunk); });
        return kept;
    }
    static int Volume(float v) {
        return std::clamp(static_cast<int>(std::lround(v * MIX_MAX_VOLUME)), 0, MIX_MAX_VOLUME);
    }

    void Follow(const AudioSource& s, Tracked& t) {
        const bool restart = !t.started || t.serial != s.playSerial || t.clip != s.clip;
        if (s.isPlaying()) {
            if (restart) {
                t.main.Halt();
                // Only a clip that starts is looked up: one merely set on a source is not made.
                if (Mix_Chunk* chunk = Chunk(s.clip)) t.main = {Mix_PlayChannel(-1, chunk, s.loop ? -1 : 0), chunk};
                t.serial = s.playSerial;
                t.clip = s.clip;
                t.started = true;
            }
            if (t.main.Live()) {
                if (Mix_Paused(t.main.channel) && !background) Mix_Resume(t.main.channel);
                Mix_Volume(t.main.channel, Volume(s.volume));
            }
        } else if (s.paused() && t.main.Live()) {
            Mix_Pause(t.main.channel);
        } else {
            t.main.Halt();
            // A clip that ran to its end is not started again until it is played again.
            t.serial = s.playSerial;
            t.clip = s.clip;
            t.started = true;
        }
        for (const auto& shot : s.Shots()) {
            if (static_cast<int>(shot.serial) <= t.lastShot) continue;
            t.lastShot = static_cast<int>(shot.serial);
            Mix_Chunk* c = Chunk(shot.clip);
            if (!c) continue;
            Playing p{Mix_PlayChannel(-1, c, 0), c, shot.serial};
            if (p.channel >= 0) Mix_Volume(p.channel, Volume(s.volume * shot.volumeScale));
            t.shots.push_back(p);
        }
        if (s.Shots().empty() && s.oneShotCount > t.lastShot) t.lastShot = s.oneShotCount;
        // A one-shot the source no longer holds (stopped, or over) falls silent.
        for (auto& p : t.shots)
            if (std::none_of(s.Shots().begin(), s.Shots().end(),
                             [&](const AudioSource::Shot& shot) { return shot.serial == p.serial; }))
                p.Halt();
        std::erase_if(t.shots, [](const Playing& p) { return !p.Live(); });
    }
};

WindowSound::WindowSound(std::unique_ptr<Impl> i) : impl(std::move(i)) {}
WindowSound::~WindowSound() = default;

namespace {
using Wanted = WindowSound::Wanted;

// A clip's samples: speech from its WAV file (tones when there is none), music and effects
// synthesised; exactly as long as the clip.
std::vector<Sint16> MakeSamples(const Wanted& w, const std::filesystem::path& wav, bool& spoken) {
    Samples s;
    spoken = false;
    if (Has(Lower(w.name), "music")) {
        s = Music(w.length);
    } else if (w.voice) {
        if (!wav.empty() && LoadWav(wav, s))
            spoken = true;
        else
            s = Babble(w.name, w.length);
    } else {
        s = Effect(w.name, w.length);
    }
    Fit(s, w.length);
    std::vector<Sint16> pcm(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        pcm[i] = static_cast<Sint16>(std::lround(std::clamp(s[i], -1.f, 1.f) * 30000.f));
    return pcm;
}

// Makes every clip's samples, keeping the longest (the dearest to make again) up to the bound;
// runs on a worker thread, touching nothing but its arguments and the cache folder.
MadeClips MakeAll(const std::vector<Wanted>& wanted, const std::filesystem::path& cacheDir) {
    // Speech first, all at once: each call is its own espeak-ng process.
    const bool speech = OnPath("espeak-ng");
    std::error_code ec;
    const auto voiceDir = cacheDir / "voices";
    if (speech) std::filesystem::create_directories(voiceDir, ec);
    std::map<std::string, std::filesystem::path> wavs;
    std::vector<std::pair<pid_t, std::filesystem::path>> running;
    if (speech)
        for (const auto& w : wanted) {
            if (!w.voice) continue;
            const Voice& v = w.words;
            const size_t key = std::hash<std::string>{}(v.say + "|" + v.voice + "|" + std::to_string(v.speed) + "|" +
                                                        std::to_string(v.pitch));
            const auto wav = voiceDir / (SafeFileName(w.name) + "-" + std::to_string(key % 1000000007u) + ".wav");
            wavs[w.name] = wav;
            if (std::filesystem::exists(wav, ec)) continue;
            const auto part = std::filesystem::path(wav.string() + ".part");
            if (pid_t pid = Speak(v, part); pid > 0) running.emplace_back(pid, part);
        }
    for (const auto& [pid, part] : running) {
        int status = 0;
        waitpid(pid, &status, 0);
        const auto final = std::filesystem::path(part).replace_extension("");
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            std::filesystem::rename(part, final, ec);
        else
            std::filesystem::remove(part, ec);
    }

    std::vector<const Wanted*> order;
    for (const auto& w : wanted) order.push_back(&w);
    std::stable_sort(order.begin(), order.end(),
                     [](const Wanted* a, const Wanted* b) { return a->length > b->length; });
    MadeClips made;
    size_t bytes = 0;
    for (const Wanted* w : order) {
        Recipe r{*w, {}, 0, false};
        if (auto it = wavs.find(w->name); it != wavs.end()) r.wav = it->second;
        std::vector<Sint16> pcm = MakeSamples(*w, r.wav, r.spoken);
        r.seconds = static_cast<double>(pcm.size()) / kRate;
        if (bytes + pcm.size() * sizeof(Sint16) <= WindowSound::kSampleBytes) {
            bytes += pcm.size() * sizeof(Sint16);
            made.kept.emplace_back(w->name, std::move(pcm));
        }
        made.recipes[w->name] = std::move(r);
    }
    return made;
}
}  // namespace

Mix_Chunk* WindowSound::Impl::Chunk(const AudioClip* clip) {
    if (!clip) return nullptr;
    if (Made* m = clips.Find(clip->name, frame)) return m->chunk;
    auto r = recipes.find(clip->name);
    if (r == recipes.end()) return nullptr;
    bool spoken = false;
    return Keep(clip->name, MakeSamples(r->second.wanted, r->second.wav, spoken)).chunk;
}

void WindowSound::Impl::Adopt(bool wait) {
    if (ready) return;
    if (!wait && pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    MadeClips made = pending.get();
    recipes = std::move(made.recipes);
    for (auto& [name, pcm] : made.kept) Keep(name, std::move(pcm));
    madeSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    ready = true;
}

namespace {
// What to make, read from the content on the calling thread (the library is not shared with
// workers).
std::vector<Wanted> WantedClips(Library& library) {
    std::vector<Wanted> wanted;
    if (const Json* j = library.ContentFile("clips.json"); j && j->is_object())
        for (auto it = j->begin(); it != j->end(); ++it) {
            const AudioClip* clip = library.Clip(it.key());
            Wanted w{it.key(), clip ? clip->length : 0.f, IsVoice(it.key()), {}};
            if (w.voice) w.words = VoiceFor(library, w.name);
            wanted.push_back(std::move(w));
        }
    return wanted;
}
}  // namespace

std::unique_ptr<WindowSound> WindowSound::Open(Library& library, const std::filesystem::path& cacheDir,
                                               std::string& error) {
    return Open(WantedClips(library), cacheDir, std::chrono::steady_clock::now(), error);
}

std::future<WindowSound::Opened> WindowSound::OpenLater(Library& library, const std::filesystem::path& cacheDir) {
    return std::async(std::launch::async,
                      [wanted = WantedClips(library), cacheDir, began = std::chrono::steady_clock::now()]() mutable {
                          Opened opened;
                          opened.sound = Open(std::move(wanted), cacheDir, began, opened.error);
                          // SDL keeps state (its error text) for a thread it did not start:
                          // given back before the thread ends.
                          SDL_TLSCleanup();
                          return opened;
                      });
}

std::unique_ptr<WindowSound> WindowSound::Open(std::vector<Wanted> wanted, const std::filesystem::path& cacheDir,
                                               std::chrono::steady_clock::time_point began, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    // Every sound the game makes is mono: mixed in mono, each clip's samples take half the memory.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, 1, 1024, nullptr, 0) != 0) {
        error = std::string("no audio device: ") + Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    auto impl = std::make_unique<Impl>();
    impl->began = began;
    // The making goes on while the first frames draw, and sources are followed from the frame
    // in which it is done.
    impl->pending =
        std::async(std::launch::async, [wanted = std::move(wanted), cacheDir] { return MakeAll(wanted, cacheDir); });
    return std::unique_ptr<WindowSound>(new WindowSound(std::move(impl)));
}

void WindowSound::Sync(Engine& engine) {
    Impl& d = *impl;
    d.Adopt(false);
    if (!d.ready) return;
    ++d.frame;
    if (d.sceneLoads != engine.sceneLoadCount) {
        // The scene's sources are gone (their addresses may come back as new ones); the
        // surviving ones play on.
        d.sceneLoads = engine.sceneLoadCount;
        for (auto it = d.sources.begin(); it != d.sources.end();) {
            if (it->second.survivor) {
                ++it;
                continue;
            }
            it->second.main.Halt();
            for (auto& p : it->second.shots) p.Halt();
            it = d.sources.erase(it);
        }
    }
    auto visit = [&](Scene* scene, bool survivor) {
        if (!scene) return;
        std::function<void(GameObject&)> walk = [&](GameObject& o) {
            if (o.IsDestroyed() || !o.activeSelf()) return;
            for (auto& c : o.Components())
                if (auto* s = dynamic_cast<AudioSource*>(c.get()); s && s->enabled) {
                    Tracked& t = d.sources[s];
                    t.survivor = survivor;
                    t.seen = d.frame;
                    d.Follow(*s, t);
                }
            for (auto& child : o.Children()) walk(*child);
        };
        for (auto& r : scene->Roots()) walk(*r);
    };
    visit(engine.activeScene(), false);
    visit(&engine.Survivors(), true);
    // Sources switched off or destroyed fall silent.
    for (auto it = d.sources.begin(); it != d.sources.end();) {
        if (it->second.seen == d.frame) {
            ++it;
            continue;
        }
        it->second.main.Halt();
        for (auto& p : it->second.shots) p.Halt();
        it = d.sources.erase(it);
    }
}

void WindowSound::SetBackground(bool background) {
    if (impl->background == background) return;
    impl->background = background;
    if (background)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

double WindowSound::MadeSeconds() const {
    impl->Adopt(true);
    return impl->madeSeconds;
}

double WindowSound::ClipSeconds(const std::string& name) const {
    impl->Adopt(true);
    auto it = impl->recipes.find(name);
    return it == impl->recipes.end() ? -1 : it->second.seconds;
}

bool WindowSound::Spoken(const std::string& name) const {
    impl->Adopt(true);
    auto it = impl->recipes.find(name);
    return it != impl->recipes.end() && it->second.spoken;
}

size_t WindowSound::ClipCount() const {
    impl->Adopt(true);
    return impl->recipes.size();
}

bool WindowSound::Holds(const std::string& name) const {
    impl->Adopt(true);
    return impl->clips.Has(name);
}

size_t WindowSound::SampleBytes() const {
    impl->Adopt(true);
    return impl->clips.Bytes();
}

int WindowSound::ChannelsPlaying() const { return Mix_Playing(-1); }

}  // namespace sb
