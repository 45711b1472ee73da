// The window's sound: every clip of content/clips.json made at start-up — short effects
// synthesised by keywords of their names, the calls of the auctioneer and the customers spoken
// with espeak-ng (cached as WAV files) or, without it, tones — each exactly as long as its clip
// in content; and the mixer kept in step with the audio sources' state every frame. The samples
// are kept under a bound, least recently played first out (never one that is playing, nor the
// long music), and made again when their clip plays next.
#pragma once
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace sb {

class WindowSound {
public:
    // Opens the audio device and starts making the clips on a worker thread. Null (with the
    // reason) when there is no audio device; the window then runs silent.
    static std::unique_ptr<WindowSound> Open(Library& library, const std::filesystem::path& cacheDir,
                                             std::string& error);
    // The same with the device opened on a worker, so that a slow or missing sound card never
    // holds up the caller; the content is read before it returns.
    struct Opened {
        std::unique_ptr<WindowSound> sound;
        std::string error;  // why there is none
    };
    static std::future<Opened> OpenLater(Library& library, const std::filesystem::path& cacheDir);
    ~WindowSound();
    WindowSound(const WindowSound&) = delete;
    WindowSound& operator=(const WindowSound&) = delete;

    // Starts, stops, pauses and sets the volume of the mixer's channels to match the sources:
    // each source's main clip (isPlaying, playSerial, paused, volume) and its one-shots. Until
    // the clips are made it does nothing.
    void Sync(Engine& engine);
    // The application went to the background (everything pauses) or came back.
    void SetBackground(bool background);

    // These wait for the clips to be made.
    // The length in seconds of the sound made for a clip; negative when none was made.
    double ClipSeconds(const std::string& name) const;
    // Whether the clip's sound came from the speech synthesiser.
    bool Spoken(const std::string& name) const;
    size_t ClipCount() const;
    // The samples kept now, bytes, and their bound (the music and a few seconds more).
    size_t SampleBytes() const;
    // Whether the clip's samples are kept now (not to be made again when it plays).
    bool Holds(const std::string& name) const;
    static constexpr size_t kSampleBytes = 4u << 20;
    // Seconds from opening to the clips being ready (speech included).
    double MadeSeconds() const;
    int ChannelsPlaying() const;

    struct Impl;
    struct Wanted;

private:
    explicit WindowSound(std::unique_ptr<Impl> impl);
    static std::unique_ptr<WindowSound> Open(std::vector<Wanted> wanted, const std::filesystem::path& cacheDir,
                                             std::chrono::steady_clock::time_point began, std::string& error);
    std::unique_ptr<Impl> impl;
};

}  // namespace sb
