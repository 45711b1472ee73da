/*
 * Types a hint's text into a label as a coroutine: the text is cut into whole characters, which
 * are appended one by one between waits. The tap component shares only a flag and a button with
 * it; a tap sets the flag, and the typing loop polls it before the next character.
 */
#include "core/HintTyping.h"

#include <algorithm>

#include "core/SoundManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"

namespace sb {

void HintTextTap::Reflect(Reflector& r) {
    r.Field("button", button);
    r.Field("requested", requested);
    r.Operation("ShowAll", this, &HintTextTap::ShowAll);
}

}  // namespace sb

namespace sb::hint {

std::vector<Piece> Pieces(std::string_view text) {
    std::vector<Piece> out;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. Malformed or cut-off
        // sequences fall back to one byte, so the loop advances on any input.
        size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        if (i + len > text.size()) len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 1;
        out.push_back({std::string(text.substr(i, len)), len == 4 ? 2 : 1});
        i += len;
    }
    return out;
}

Routine Type(Parts parts, const std::string* source, float secondsPerUnit, std::optional<std::string> finalText,
             float delay, std::function<void()> onTyped) {
    co_await WaitForSeconds{delay};
    const std::string text = source ? *source : std::string();
    if (parts.ok) parts.ok->SetActive(false);
    if (parts.panel) parts.panel->SetActive(true);
    if (parts.label) parts.label->text.clear();
    if (auto* s = SoundManager::instance) {
        s->PlayLoop(s->HintTextSound);
        s->PlayTextVoicesEffect(parts.voice);
    }
    HintTextTap* tap = parts.label ? parts.label->gameObject()->GetComponent<HintTextTap>() : nullptr;
    if (tap) {
        // Clears a tap left from an earlier run, which would otherwise end this one at its first
        // character.
        tap->requested = false;
        if (tap->button) tap->button->enabled = true;
    }
    const double start = Engine::Get().time;
    double typed = 0;
    for (const Piece& piece : Pieces(text)) {
        if (tap && tap->requested) {
            if (parts.label) parts.label->text = text;
            break;
        }
        if (parts.label) parts.label->text += piece.text;
        typed += static_cast<double>(secondsPerUnit) * piece.units;
        // Waits for a deadline, not a fixed step, so late frames do not add up: at 0.05 s per unit
        // the third character's wait ends at 0.15, and if it appeared at 0.12 it waits only 0.03.
        co_await WaitForSeconds{static_cast<float>(std::max(0.0, start + typed - Engine::Get().time))};
    }
    if (tap && tap->button) tap->button->enabled = false;
    if (finalText && parts.label) parts.label->text = *finalText;
    if (onTyped) onTyped();
    // Looked up afresh, since the instance may have changed during the waits.
    if (auto* s = SoundManager::instance) s->StopLoop();
    if (parts.ok) parts.ok->SetActive(true);
}

}  // namespace sb::hint
