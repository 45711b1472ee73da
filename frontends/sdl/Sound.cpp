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

#include "frontends/common/SoundFollower.h"
#include "frontends/common/SoundRecipes.h"
#include "frontends/sdl/LruCache.h"
#include "platform/engine/Log.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/media/Audio.h"

extern char** environ;

namespace sb {
namespace {
constexpr int kRate = 44100;
constexpr int kChannels = 64;
constexpr size_t kKeptFrames = 8 * kRate;

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

using Samples = ClipSamples;
using Voice = VoiceLine;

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

struct WindowSound::Impl : SoundOutput {
    std::future<MadeClips> pending;
    bool ready = false;
    std::chrono::steady_clock::time_point began;
    double madeSeconds = 0;
    // Takes the clips once they are made (waiting for them with `wait`).
    void Adopt(bool wait);
    std::map<std::string, Recipe> recipes;
    LruCache<std::string, Made> clips{kSampleBytes};
    SoundFollower follower{*this};
    // The channels started, by handle: a mixer channel and the chunk it was started with (the
    // mixer gives a free channel to the next clip).
    std::unordered_map<int, std::pair<int, Mix_Chunk*>> playing;
    int handles = 0;
    uint64_t frame = 0;
    bool background = false;

    ~Impl() override {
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
    // The mixer channel of a handle while it still plays its chunk; -1 after.
    int Channel(int handle) {
        auto it = playing.find(handle);
        if (it == playing.end()) return -1;
        const auto [channel, chunk] = it->second;
        if (channel >= 0 && Mix_Playing(channel) && Mix_GetChunk(channel) == chunk) return channel;
        playing.erase(it);
        return -1;
    }

    int Play(const AudioClip& clip, bool loop, float volume) override {
        Mix_Chunk* chunk = Chunk(&clip);
        if (!chunk) return -1;
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return -1;
        Mix_Volume(channel, Volume(volume));
        playing[++handles] = {channel, chunk};
        return handles;
    }
    bool Live(int handle) override { return Channel(handle) >= 0; }
    void Halt(int handle) override {
        if (const int channel = Channel(handle); channel >= 0) Mix_HaltChannel(channel);
        playing.erase(handle);
    }
    void Pause(int handle) override {
        if (const int channel = Channel(handle); channel >= 0) Mix_Pause(channel);
    }
    void Resume(int handle) override {
        if (const int channel = Channel(handle); channel >= 0 && Mix_Paused(channel) && !background)
            Mix_Resume(channel);
    }
    void SetVolume(int handle, float volume) override {
        if (const int channel = Channel(handle); channel >= 0) Mix_Volume(channel, Volume(volume));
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
    if (w.voice && Lower(w.name).find("music") == std::string::npos && !wav.empty() && LoadWav(wav, s)) {
        spoken = true;
        FitClip(s, w.length, kRate);
    } else {
        s = MakeClip(w.name, w.length, kRate);
    }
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
            Wanted w{it.key(), clip ? clip->length : 0.f, IsVoiceClip(it.key()), {}};
            if (w.voice) w.words = VoiceLineOf(library, w.name);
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
    d.follower.Sync(engine);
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
