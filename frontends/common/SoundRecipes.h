// The game's sounds, made from their names and lengths in content/clips.json by the same recipes
// in the window and the browser: the music loop, short effects by keywords of their names, and
// the voice lines (the auctioneer's, the customers' and the hints' calls) as tones at the
// speaker's pitch where no speech synthesiser says their words. Deterministic: the same clip
// gives the same samples every time, and never touches the game's random draws.
#pragma once
#include <string>
#include <vector>

#include "platform/media/Library.h"

namespace sb {

// Mono samples, -1..1 before they are fitted to a clip (sums may reach past that).
using ClipSamples = std::vector<float>;

// The clip's sound by its recipe, exactly `length` seconds at `rate` samples a second.
ClipSamples MakeClip(const std::string& name, float length, int rate);
// Cuts or pads to exactly `length` seconds; a cut fades out over 15 ms so that it never clicks.
void FitClip(ClipSamples& samples, float length, int rate);

// The calls of the customers and the auctioneer and the hints' voice lines; the hint's typing
// sound is an effect.
bool IsVoiceClip(const std::string& name);

// What a voice line says and how: a speech synthesiser's voice, words a minute and pitch (0-99).
struct VoiceLine {
    std::string say, voice;
    int speed = 165, pitch = 50;
};
VoiceLine VoiceLineOf(Library& library, const std::string& name);

}  // namespace sb
