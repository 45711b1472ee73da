// The main menu: the first-run welcome and its grant, the play button's delayed way out, the
// privacy notice and the exit confirmation on the back key.
#include <gtest/gtest.h>

#include "core/PrefKeys.h"
#include "core/SceneNames.h"
#include "core/SoundManager.h"
#include "menus/MainMenu.h"
#include "menus/PrivacyPolicy.h"
#include "platform/media/Audio.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/GameFixture.h"

namespace sb::test {
namespace {

// Drives the main menu the way a player would, pressing bindings by name and running console
// commands, then reads the result back from scene state, saved preferences and the recorded device
// calls. Open must run first in a test: it builds an engine, seeds the preferences, starts the
// scene and leaves the menu in a shared pointer. Time moves through Frames and Wait, so the checks
// on typing, the click delay and the notice sit just before and just after the moment of change.
class MainMenuTest : public GameFixture {
protected:
    // The preferences are written before Start so that the menu finds them when it comes up: flag
    // 0 leads to the greeting, flag 1 to the plain menu with the saved wallet.
    void Open(int32_t firstRunFlag, int32_t wallet = 0) {
        MakeEngine();
        SetPref(keys::GameFirstTimePlay, firstRunFlag);
        SetPref(keys::TotalAmount, wallet);
        Start(scenes::MainMenu);
        Frames(1);
        menu = engine->FindObjectOfType<MainMenu>();
        ASSERT_NE(menu, nullptr);
    }
    std::string Typed() { return Get("MainMenu.hintText.text").get<std::string>(); }
    bool ExitShown() { return Get("ExitPopup.ExitPopBg")["active"].get<bool>(); }
    // Set by Open and belonging to the engine made there, so a second Open replaces it.
    MainMenu* menu = nullptr;
};

TEST_F(MainMenuTest, FirstRunTypesTheGreetingThenGrantsExactlyOneThousand) {
    // Starting from 250 tells a grant that sets the wallet from one that adds to it: the end value
    // is 1000, not 1250.
    Open(0, 250);
    const std::string greeting = menu->CharacterText;
    ASSERT_GT(greeting.size(), 20u);
    // The character appears one frame after the menu starts.
    EXPECT_FALSE(Get("MainMenu.HintCharacter")["active"].get<bool>());
    Frames(1);
    EXPECT_TRUE(Get("MainMenu.HintCharacter")["active"].get<bool>());
    EXPECT_EQ(Typed(), greeting.substr(0, 1));
    EXPECT_EQ(Get("SoundManager.loopSource")["clip"], "HintTyping");
    EXPECT_EQ(Get("SoundManager.playOtherEffectSource")["clip"], Get("SoundManager.Text1Voice"));

    // 0.04 s a character: 30 frames later (0.5 s) thirteen are shown.
    Frames(30);
    // The first character shows at once and twelve more follow by 0.48 s; the fourteenth is due at
    // 0.52 s.
    EXPECT_EQ(Typed(), greeting.substr(0, 13));
    EXPECT_EQ(Pref(keys::TotalAmount), 250);

    // With n characters the last appears at 0.04 * (n - 1) and the grant comes one step later, at
    // 0.04 * n. This wait stops 0.025 s before the grant, when the greeting is whole but the flag
    // is still 0 and OK is hidden.
    const double total = 0.04 * static_cast<double>(greeting.size());
    Wait(total - 0.5 - 0.025);
    EXPECT_EQ(Typed(), greeting);
    EXPECT_EQ(Pref(keys::GameFirstTimePlay), 0);
    EXPECT_FALSE(Get("MainMenu.OkBtn")["active"].get<bool>());
    Wait(0.1);
    EXPECT_EQ(Typed(), MainMenu::kWelcomeText);
    EXPECT_EQ(Pref(keys::GameFirstTimePlay), 1);
    EXPECT_EQ(Pref(keys::TotalAmount), 1000);
    // The new amount has to reach three places: the saved preference, the menu's own field and the
    // label.
    EXPECT_EQ(Get("MainMenu.TotalAmount"), 1000);
    EXPECT_EQ(Get("MainMenu.TotalAmountValue.text"), "$1000");
    EXPECT_TRUE(Get("MainMenu.OkBtn")["active"].get<bool>());
    EXPECT_EQ(Get("SoundManager.loopSource")["clip"], nullptr);

    ASSERT_TRUE(Press("MainMenu.OkBtnPress"));
    EXPECT_FALSE(Get("MainMenu.HintCharacter")["active"].get<bool>());
    EXPECT_EQ(Get("SoundManager.playOtherEffectSource")["clip"], nullptr);
}

TEST_F(MainMenuTest, TypingNeverShowsHalfACharacter) {
    Open(0);
    // Replaced before the first character is typed, so the whole run uses this text. The literal
    // is split after \x87 because a hex escape takes every hex digit that follows, and the "a"
    // would become part of it.
    menu->CharacterText =
        "\xC3\x87"
        "a va \xE2\x80\x94 ok \xF0\x9F\x94\x91";  // "Ça va — ok 🔑"
    // Twelve characters at 0.04 s take about 29 frames, so 60 leave ample room for the welcome
    // text to arrive.
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const std::string text = Typed();
        // The welcome text replaces the greeting, so it must be recognised before the prefix
        // comparison below.
        if (text == MainMenu::kWelcomeText) return;
        // Every prefix shown ends on a whole UTF-8 sequence.
        ASSERT_EQ(menu->CharacterText.compare(0, text.size(), text), 0);
        // A UTF-8 continuation byte has 10 as its top bits. If the text were cut after \xC3, the
        // next byte would be \x87, and 0x87 & 0xC0 is 0x80, which fails here.
        ASSERT_TRUE(text.empty() || text.size() == menu->CharacterText.size() ||
                    (static_cast<unsigned char>(menu->CharacterText[text.size()]) & 0xC0) != 0x80)
            << text;
    }
    FAIL() << "the greeting never finished";
}

TEST_F(MainMenuTest, ReturningPlayerSeesTheWalletAndNoGreeting) {
    Open(1, 4321);
    Wait(1);
    EXPECT_FALSE(Get("MainMenu.HintCharacter")["active"].get<bool>());
    EXPECT_EQ(Get("MainMenu.TotalAmountValue.text"), "$4321");
    EXPECT_EQ(Pref(keys::TotalAmount), 4321);
    EXPECT_FALSE(Get("MainMenu.PrivacyBox")["active"].get<bool>());
    EXPECT_EQ(Get("MainMenu.ExitIsOk"), true);
    EXPECT_EQ(engine->device.sleepTimeout, -1);
    EXPECT_FALSE(engine->device.multiTouchEnabled);
}

TEST_F(MainMenuTest, PlayWaitsForItsClickThenGoesToTheSelection) {
    Open(1, 10);
    ASSERT_TRUE(Press("MainMenu.PlayBtn"));
    for (Button* b : menu->AllButtons) EXPECT_FALSE(b->enabled) << b->gameObject()->Path();
    EXPECT_FALSE(Press("MainMenu.PlayBtn"));
    // The scene change is pinned to within 0.05 s either side of the click's length; the check for
    // more than 0.1 s keeps the first wait positive.
    const float click = SoundManager::instance->PlayBtnClickSound->length;
    ASSERT_GT(click, 0.1f);
    Wait(click - 0.05);
    EXPECT_EQ(SceneName(), scenes::MainMenu);
    Wait(0.1);
    EXPECT_EQ(SceneName(), scenes::LoadingScene);
    EXPECT_EQ(Get("LoadingScene.SceneName"), scenes::SelectionScene);
}

TEST_F(MainMenuTest, BackKeyOffersExitOnlyWithNoNoticeOrPanelOpen) {
    Open(1);
    Run("key back");
    EXPECT_TRUE(ExitShown());
    Run("press ExitPopup.NoButton");
    EXPECT_FALSE(ExitShown());
    Run("key back");
    EXPECT_TRUE(ExitShown());
    Run("press ExitPopup.NoButton");

    Run("press PrivacyPolicy.ShowPrivacy");
    EXPECT_TRUE(Get("MainMenu.PrivacyBox")["active"].get<bool>());
    // The notice ignores the back key rather than closing on it: its Accept button is still there
    // to be pressed afterwards.
    Run("key back\nframes 5");
    EXPECT_FALSE(ExitShown());
    Run("press PrivacyPolicy.AcceptBtn");
    EXPECT_EQ(Pref(keys::Privacy), 1);
    EXPECT_FALSE(Get("MainMenu.PrivacyBox")["active"].get<bool>());

    // With the settings panel open, the back key closes the panel and offers no exit.
    Run("press SettingPopup.settingPanelOpen\nkey back");
    EXPECT_FALSE(ExitShown());
    EXPECT_FALSE(Get("SettingPopup.SettingPanelPopup")["active"].get<bool>());
    Run("key back");
    EXPECT_TRUE(ExitShown());
    // A second press closes the confirmation again, and a third reopens it.
    Run("key back");
    EXPECT_FALSE(ExitShown());
    Run("key back");
    EXPECT_TRUE(ExitShown());

    EXPECT_FALSE(engine->device.quitRequested);
    Run("press ExitPopup.YesButton");
    EXPECT_TRUE(engine->device.quitRequested);
}

TEST_F(MainMenuTest, RateUsSaysSoWhenNoStoreOpensHere) {
    Open(1);
    EXPECT_FALSE(Get("MainMenu.RateNotice")["active"].get<bool>());
    Run("press MainMenu.RateBtn");
    // The address is handed to the device even when nothing can open it; the notice depends on the
    // outcome.
    ASSERT_EQ(engine->device.openedUrls.size(), 1u);
    EXPECT_EQ(engine->device.openedUrls[0].rfind("market://details?id=", 0), 0u);
    EXPECT_TRUE(Get("MainMenu.RateNotice")["active"].get<bool>());
    Wait(MainMenu::kRateNoticeSeconds + 0.1);
    EXPECT_FALSE(Get("MainMenu.RateNotice")["active"].get<bool>());
    // Where the device opens the store's address, nothing is said.
    engine->device.openableSchemes.push_back("market");
    Run("press MainMenu.RateBtn");
    EXPECT_FALSE(Get("MainMenu.RateNotice")["active"].get<bool>());
}

TEST_F(MainMenuTest, VisitSiteOpensOnlyAWebAddress) {
    Open(1);
    auto* privacy = engine->FindObjectOfType<PrivacyPolicy>(true);
    ASSERT_NE(privacy, nullptr);
    // The content's address is a web page.
    ASSERT_TRUE(PrivacyPolicy::IsWebAddress(privacy->privacyPageUrl)) << privacy->privacyPageUrl;
    Run("press PrivacyPolicy.ShowPrivacy\npress PrivacyPolicy.VisitSiteBtn");
    ASSERT_EQ(engine->device.openedUrls.size(), 1u);
    EXPECT_EQ(engine->device.openedUrls[0], privacy->privacyPageUrl);

    // The count stays at the one page opened above. The list covers an empty address, other
    // schemes, an option-like word, a missing host and a space in the host.
    for (const char* bad : {"", "file:///etc/passwd", "--help", "https://", "https://a b", "javascript:alert(1)"}) {
        privacy->privacyPageUrl = bad;
        Run("press PrivacyPolicy.VisitSiteBtn");
        EXPECT_EQ(engine->device.openedUrls.size(), 1u) << bad;
    }
    EXPECT_TRUE(LogHas("not an http(s) address"));
}

}  // namespace
}  // namespace sb::test
