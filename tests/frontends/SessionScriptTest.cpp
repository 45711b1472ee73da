// A browser session written down as a window script: each input lands before the frame it came
// before, and a session whose inputs a script would land a frame late is refused, not replayed
// differently.
#include "frontends/web/SessionScript.h"

#include <gtest/gtest.h>

namespace sb::web {
namespace {

using Lines = std::vector<std::string>;

TEST(SessionScript, EachInputLandsBeforeTheFrameItCameBefore) {
    SessionScript s;
    s.Begin(2);
    s.Add(2, "net lan", 0);
    s.Add(40, "click AdsSandbox.Consent", 1);  // lands in frame 41, which the click steps
    s.Add(41, "slide PawnShop.OnSliderValueChanged 300.5", 0);
    s.Add(41, "screenshot a.png", 0);
    s.Add(300000, "key back", 1);
    Lines lines;
    std::string error;
    ASSERT_TRUE(s.Write(300010, lines, error)) << error;
    EXPECT_EQ(lines,
              (Lines{"net lan", "frames 38", "click AdsSandbox.Consent", "slide PawnShop.OnSliderValueChanged 300.5",
                     "screenshot a.png", "frames 216000", "frames 83959", "key back", "frames 9"}));
}

TEST(SessionScript, RefusesWhatItWouldReplayDifferently) {
    std::string error;
    Lines lines;
    {
        // Two taps before the same frame: the second would land a frame late.
        SessionScript s;
        s.Add(10, "click A.B", 1);
        s.Add(10, "click C.D", 1);
        EXPECT_FALSE(s.Write(20, lines, error));
        EXPECT_NE(error.find("`click C.D` came in before frame 11"), std::string::npos) << error;
    }
    {
        SessionScript s;
        s.Add(1, "click A.B", 1);
        s.Lose("a list was dragged by a pointer");
        s.Lose("the page was hidden");
        EXPECT_FALSE(s.Write(20, lines, error));
        EXPECT_EQ(error, "the session cannot be replayed: a list was dragged by a pointer");
        // A new session starts clean.
        s.Begin(20);
        EXPECT_TRUE(s.Write(25, lines, error)) << error;
        EXPECT_EQ(lines, Lines{"frames 5"});
    }
}

}  // namespace
}  // namespace sb::web
