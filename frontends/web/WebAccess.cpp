/*
 * Reads the words out of the scene's object tree. For one control it looks depth first, parent
 * before children, for a shown label, and falls back on the object's name split into words. For
 * the whole screen it walks the active scene and then the surviving objects, adding each shown
 * label to a JSON array. Both share one test of what counts as shown, and neither keeps state
 * between calls.
 */
#include "frontends/web/WebAccess.h"

#include <cctype>

#include "platform/ui/Text.h"

namespace sb::web {
namespace {
const Text* Shown(const GameObject& o) {
    const Text* t = o.GetComponent<Text>();
    return t && t->enabled && !t->text.empty() ? t : nullptr;
}

const Text* FirstShown(const GameObject& o) {
    if (!o.activeInHierarchy()) return nullptr;
    if (const Text* t = Shown(o)) return t;
    for (const auto& child : o.Children())
        if (const Text* t = FirstShown(*child)) return t;
    return nullptr;
}

// "SettingsBtn" → "settings", "BackToMenuButton" → "back to menu".
std::string NameInWords(const std::string& name) {
    std::string words;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(c)) {
            if (!words.empty() && words.back() != ' ') words.push_back(' ');
            continue;
        }
        const bool upper = std::isupper(c) != 0;
        // A capital starts a word when a small letter stands before or after it, so a run of
        // capitals stays together: "HTMLView" gives "html view".
        const bool wordStart = upper && i > 0 && (std::islower(static_cast<unsigned char>(name[i - 1])) ||
                                                  (i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i + 1]))));
        if (wordStart && !words.empty() && words.back() != ' ') words.push_back(' ');
        words.push_back(static_cast<char>(std::tolower(c)));
    }
    // The tail is matched with its leading space and must leave something over, so an object named
    // just "Button" keeps the name "button".
    for (const char* tail : {" btn", " button"})
        if (words.size() > std::string(tail).size() && words.ends_with(tail)) words.resize(words.size() - std::string(tail).size());
    return words;
}

void Collect(const GameObject& o, Json& out) {
    if (!o.activeInHierarchy()) return;
    if (const Text* t = Shown(o)) out.push_back(Json{{"path", o.Path()}, {"text", t->text}});
    for (const auto& child : o.Children()) Collect(*child, out);
}

// Whether a label says something in words: not a lone sign ("⚙", "X", "+") that a screen reader
// would read out as its symbol's name. Tags are not words.
bool SaysWords(const std::string& text) {
    // Counts letters and digits outside tags: "<b>X</b>" counts 1 and is a lone sign, "x2" counts
    // 2 and passes.
    int letters = 0;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        else if (c == '>') inTag = false;
        else if (!inTag && std::isalnum(static_cast<unsigned char>(c))) ++letters;
    }
    return letters >= 2;
}
}  // namespace

std::string ControlLabel(const GameObject& control) {
    if (const Text* t = FirstShown(control); t && SaysWords(t->text)) return t->text;
    return NameInWords(control.name);
}

Json LabelsOnScreen(Engine& engine) {
    Json out = Json::array();
    if (Scene* scene = engine.activeScene())
        for (const auto& root : scene->Roots()) Collect(*root, out);
    for (const auto& root : engine.Survivors().Roots()) Collect(*root, out);
    return out;
}

}  // namespace sb::web
