// Rich-text tags and the motions given to animation clips by name.
#ifdef SHUTTERBID_HAS_WINDOW
#include <gtest/gtest.h>

#include "frontends/sdl/Motion.h"
#include "frontends/sdl/RichText.h"

namespace sb::test {
namespace {

// Spans written compactly: text, then "|" and the style marks: c=RRGGBB, s=N, b, i; "\n" alone
// for a line break.
std::string Describe(const std::vector<TextSpan>& spans) {
    std::string out;
    for (const auto& s : spans) {
        if (!out.empty()) out += " ";
        if (s.lineBreak) {
            out += "\\n";
            continue;
        }
        char hex[8];
        std::snprintf(hex, sizeof hex, "%02x%02x%02x", static_cast<int>(s.style.color.r * 255 + 0.5f),
                      static_cast<int>(s.style.color.g * 255 + 0.5f), static_cast<int>(s.style.color.b * 255 + 0.5f));
        out += "[" + s.text + "|" + hex + " s=" + std::to_string(s.style.size) + (s.style.bold ? " b" : "") +
               (s.style.italic ? " i" : "") + "]";
    }
    return out;
}

TEST(RichText, TagsStyleTheirTextAndUnknownTagsStayAsWritten) {
    const TextStyle base{{0, 0, 0, 1}, 28, false, false};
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

TEST(Motion, ClipsMoveByTheKeywordsOfTheirNames) {
    struct Case {
        const char* clip;
        MotionKind kind;
    } cases[] = {
        {"BidBtnAnim", MotionKind::Pulse},
        {"BidBtnIdelAnim", MotionKind::Pulse},
        {"TutorialIndication", MotionKind::Pulse},
        {"CollectItemIdelBtn", MotionKind::Pulse},
        {"ItemPricePopupAnim", MotionKind::PopIn},
        {"SideBidingPopupAnim", MotionKind::Slide},
        {"RightPopupCounterAnim", MotionKind::Slide},
        {"SearchingAnimation", MotionKind::Blink},
        {"Unheard", MotionKind::None},
    };
    for (const auto& c : cases) EXPECT_EQ(MotionFor(c.clip), c.kind) << c.clip;
}

TEST(Motion, EveryMotionComesToRestAtItsEnd) {
    for (MotionKind k :
         {MotionKind::None, MotionKind::Pulse, MotionKind::PopIn, MotionKind::Slide, MotionKind::Blink}) {
        const MotionPose end = PoseAt(k, 0.8f, 0.8f);
        EXPECT_NEAR(end.scale, 1, 1e-4);
        EXPECT_NEAR(end.dx, 0, 1e-4);
        EXPECT_NEAR(end.alpha, 1, 1e-4);
    }
    EXPECT_LT(PoseAt(MotionKind::PopIn, 0, 0.4f).scale, 0.5f);
    EXPECT_GT(PoseAt(MotionKind::Slide, 0, 0.5f).dx, 0.9f);
    EXPECT_LT(PoseAt(MotionKind::Blink, 0.25f, 0.5f).alpha, 0.2f);
}

}  // namespace
}  // namespace sb::test
#endif
