// Rich-text tags and the motions given to animation clips by name.
#ifdef SHUTTERBID_HAS_WINDOW
#include <gtest/gtest.h>

#include "frontends/common/Motion.h"
#include "frontends/common/RichText.h"
#include "platform/engine/ReflectionJson.h"

namespace sb::test {
namespace {

// Spans written compactly: text, then "|" and the style marks: c=RRGGBB, s=N, b, i; "\n" alone
// for a line break.
std::string Describe(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const auto& s : spans) {
        if (!out.empty()) out += " ";
        // Written as a backslash and the letter n, without a style, so the expected strings stay
        // on one line.
        if (s.lineBreak) {
            out += "\\n";
            continue;
        }
        char hex[8];
        // Adding 0.5 rounds to the nearest step: a channel of 0x12 / 255 could come back as 17.99,
        // which the cast alone would cut to 17. Alpha is left out, which is why the row with
        // #ffffff80 expects plain ffffff.
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", static_cast<int>(s.style.color.r * 255 + 0.5f),
                      static_cast<int>(s.style.color.g * 255 + 0.5f), static_cast<int>(s.style.color.b * 255 + 0.5f));
        out += "[" + s.text + "|" + hex + " s=" + std::to_string(s.style.size) + (s.style.bold ? " b" : "") +
               (s.style.italic ? " i" : "") + "]";
    }
    return out;
}

TEST(RichText, TagsStyleTheirTextAndUnknownTagsStayAsWritten) {
    const TextStyle base{{0, 0, 0, 1}, 28, false, false};
    // A closer returns to the style around its tag: in the nested row "y" is red again and "z" has
    // the base colour. An opening tag with a bad value stays as text, yet its closer is dropped,
    // so "<color=nocolour>x</color>" leaves "<color=nocolour>x". Neighbouring text of one style
    // forms a single span.
    struct Case {
        const char* text;
        const char* spans;
    } cases[] = {
        {"plain", "[plain|000000 s=28]"},
        {"Bid <color=red>$500</color>!", "[Bid |000000 s=28] [$500|ff0000 s=28] [!|000000 s=28]"},
        {"<color=#12ab34>a</color><color=#ffffff80>b</color>", "[a|12ab34 s=28] [b|ffffff s=28]"},
        {"<size=40><b>Big</b> <i>it</i></size>", "[Big|000000 s=40 b] [ |000000 s=40] [it|000000 s=40 i]"},
        {"one<br>two\nthree", "[one|000000 s=28] \\n [two|000000 s=28] \\n [three|000000 s=28]"},
        {"<color=red><color=blue>x</color>y</color>z", "[x|0000ff s=28] [y|ff0000 s=28] [z|000000 s=28]"},
        {"a < b and <wave>c</wave>", "[a < b and <wave>c</wave>|000000 s=28]"},
        {"<color=nocolour>x</color> <size=-3>y", "[<color=nocolour>x <size=-3>y|000000 s=28]"},
        {"unclosed <b", "[unclosed <b|000000 s=28]"},
        {"</b></color>stray closers", "[stray closers|000000 s=28]"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(ParseRichText(c.text, base)), c.spans) << c.text;
}

TEST(Motion, AClipsEntryNamesItsLookAndKeepsItsNumbersSensible) {
    // `amount` holds a different member for each look: "from" for a slide, "low" for a blink or a
    // glow. Numbers out of range are pulled in (80 becomes 0.5, a low of -2 becomes 0), and a
    // missing or mistyped one takes the look's default, as the blink with "dim" gets 0.1. An
    // unknown look falls back to Rest with `known` false, while an entry without a look is a known
    // Rest.
    struct Case {
        const char* entry;
        LookKind kind;
        float amount;
        bool known;
    } cases[] = {
        {R"({"length": 1})", LookKind::Rest, 0, true},
        {R"({"look": "rest"})", LookKind::Rest, 0, true},
        {R"({"look": "pulse", "amount": 0.1})", LookKind::Pulse, 0.1f, true},
        {R"({"look": "pulse", "amount": 80})", LookKind::Pulse, 0.5f, true},
        {R"({"look": "pop"})", LookKind::Pop, 0.3f, true},
        {R"({"look": "slide", "from": -1})", LookKind::Slide, -1, true},
        {R"({"look": "blink", "low": "dim"})", LookKind::Blink, 0.1f, true},
        {R"({"look": "glow", "low": -2})", LookKind::Glow, 0, true},
        {R"({"look": "wobble"})", LookKind::Rest, 0, false},
        {R"({"look": 3})", LookKind::Rest, 0, false},
    };
    for (const auto& c : cases) {
        const Json entry = Json::parse(c.entry);
        const ClipLook look = ParseLook(&entry);
        EXPECT_EQ(look.kind, c.kind) << c.entry;
        EXPECT_FLOAT_EQ(look.amount, c.amount) << c.entry;
        EXPECT_EQ(look.known, c.known) << c.entry;
    }
    // A clip without an entry is passed as null and rests.
    EXPECT_EQ(ParseLook(nullptr).kind, LookKind::Rest);
    const Json glow = Json::parse(R"({"look": "glow", "width": 1000, "color": "#102030", "corner": 0.25})");
    const ClipLook ring = ParseLook(&glow);
    // The width of 1000 is cut to 24, while the corner of 0.25 is kept as given.
    EXPECT_FLOAT_EQ(ring.width, 24);
    EXPECT_FLOAT_EQ(ring.corner, 0.25f);
    EXPECT_NEAR(ring.color.g, 0x20 / 255.f, 1e-4);
}

TEST(Motion, MovingLooksComeToRestAtTheirEndAndAGlowLeavesTheObjectStill) {
    for (const char* name : {"rest", "pulse", "pop", "slide", "blink", "glow"}) {
        const Json entry = {{"look", name}};
        const ClipLook look = ParseLook(&entry);
        // Time equals length, so this is the clip's last moment.
        const MotionPose end = PoseAt(look, 0.8f, 0.8f);
        EXPECT_NEAR(end.scale, 1, 1e-4) << name;
        EXPECT_NEAR(end.dx, 0, 1e-4) << name;
        EXPECT_NEAR(end.alpha, 1, 1e-4) << name;
        // A looping clip wraps without a jump.
        EXPECT_NEAR(end.glow, PoseAt(look, 0, 0.8f).glow, 1e-4) << name;
    }
    auto pose = [](const char* json, float time, float length) {
        const Json entry = Json::parse(json);
        return PoseAt(ParseLook(&entry), time, length);
    };
    // These looks are far from rest at other times: a pop starts at less than half size, a slide
    // starts well to the side, and a blink is nearly invisible halfway.
    EXPECT_LT(pose(R"({"look": "pop"})", 0, 0.4f).scale, 0.5f);
    EXPECT_GT(pose(R"({"look": "slide"})", 0, 0.5f).dx, 0.9f);
    EXPECT_LT(pose(R"({"look": "blink"})", 0.25f, 0.5f).alpha, 0.2f);
    // Halfway through, at 0.4 of 0.8, the glow is at its full 1; at time 0 it is at its `low` of
    // 0.3.
    const MotionPose glow = pose(R"({"look": "glow", "low": 0.3})", 0.4f, 0.8f);
    EXPECT_FALSE(glow.Moves());
    EXPECT_NEAR(glow.glow, 1, 1e-4);
    EXPECT_NEAR(pose(R"({"look": "glow", "low": 0.3})", 0, 0.8f).glow, 0.3f, 1e-4);
}

}  // namespace
}  // namespace sb::test
#endif
