// The tutorial hint pattern of the main menu, the auction, the inventory and the pawn shop: show
// the character, type the text one character at a time while the typing loop and the voice line
// play, put the final text, stop the loop and show the OK button.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"

namespace sb {

struct AudioClip;
class Button;

// On a hint's text label, with a button: while the text types, a tap on it shows the rest of the
// text at once and the OK button with it. Nothing else of the hint changes: untapped, it types
// at its pace and OK shows at its time.
class HintTextTap final : public Component {
    SB_COMPONENT(HintTextTap)
public:
    Button* button = nullptr;  // usable only while the text types
    bool requested = false;

    void ShowAll() { requested = true; }
    void Reflect(Reflector& r) override;
};

namespace hint {

// One character as it appears: a whole UTF-8 sequence (a label never holds half a character),
// and the 16-bit text units it counts for the typing time (2 outside the basic plane).
struct Piece {
    std::string text;
    int units = 1;
};
std::vector<Piece> Pieces(std::string_view text);

struct Parts {
    GameObject* panel = nullptr;
    Text* label = nullptr;
    GameObject* ok = nullptr;
    const AudioClip* voice = nullptr;
};

// Waits `delay` seconds of game time (at least until the next frame), then types the text of
// `source` (a field of the owning component, read when the typing starts) at
// `secondsPerUnit` of game time per unit, counted from the first character, so that the whole
// text takes its stated time on any frame rate. The OK button stays hidden while the text types,
// also when a hint is shown again. A tap on the label's HintTextTap ends the typing at the next
// character's time. `finalText` (when given) replaces the label at the end, then
// `onTyped` runs (when given), then the loop stops and OK shows. Start it on the owning component.
Routine Type(Parts parts, const std::string* source, float secondsPerUnit, std::optional<std::string> finalText,
             float delay = 0, std::function<void()> onTyped = {});

}  // namespace hint
}  // namespace sb
