// A data folder written by the current version loads unchanged: every file keeps its name and
// format, nothing is moved aside, and files written again read the same way as before.
#include <filesystem>

#include "inventory/CardManager.h"
#include "pawnshop/SellingItemManager.h"
#include "pawnshop/ShopFixture.h"
#include "platform/engine/ReflectionJson.h"
#include "platform/storage/Preferences.h"

namespace sb::test {
namespace {
namespace fs = std::filesystem;

class SavedDataFormat : public ShopFixture {
protected:
    void CopyFolder() {
        for (const auto& e : fs::directory_iterator(fs::path(SHUTTERBID_FIXTURES) / "saves" / "current"))
            fs::copy_file(e.path(), dataDir / e.path().filename(), fs::copy_options::overwrite_existing);
    }
    std::string Fixture(const std::string& name) const {
        std::ifstream in(fs::path(SHUTTERBID_FIXTURES) / "saves" / "current" / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(SavedDataFormat, AFolderOfTheCurrentFormatLoadsUnchanged) {
    CopyFolder();
    Open("MainMenu");
    Wait(1);
    for (const auto& e : fs::directory_iterator(fs::path(SHUTTERBID_FIXTURES) / "saves" / "current")) {
        const std::string name = e.path().filename().string();
        if (name == "analytics-events.jsonl") continue;  // appended to
        EXPECT_EQ(ReadData(name), Fixture(name)) << name << " was rewritten by a visit to the menu";
    }
    EXPECT_EQ(Pref("TotalAmount"), 1234);

    Restart("PawnShop");
    auto* cards = engine->FindObjectOfType<CardManager>(true);
    auto* shop = engine->FindObjectOfType<SellingItemManager>(true);
    ASSERT_TRUE(cards && shop);
    ASSERT_EQ(cards->cardsList.size(), 2u);
    EXPECT_EQ(cards->cardsList[1].spriteName, "42");
    ASSERT_EQ(shop->sellingActiveSlotes.size(), 1u);
    EXPECT_EQ(shop->sellingActiveSlotes[0].SellingAmount, 160);
    EXPECT_EQ(shop->sellingSlotePoint.slote.size(), 2u);
    for (const auto& l : Log::Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    EXPECT_EQ(ReadData("cardsData.json"), Fixture("cardsData.json"));
    EXPECT_EQ(ReadData("SellingCardsItemData.json"), Fixture("SellingCardsItemData.json"));
    // The shop's start counted its slots on: prefs.json is written again, in the same layout.
    Json prefs = Json::parse(Fixture("prefs.json"));
    prefs["SlotName"] = 6;
    EXPECT_EQ(ReadData("prefs.json"), prefs.dump(2) + "\n");
    for (const auto& e : fs::directory_iterator(dataDir)) {
        const std::string name = e.path().filename().string();
        EXPECT_EQ(name.find(".unreadable-"), std::string::npos) << name;
        EXPECT_NE(name, DataFolder::kJournalFile);
    }
}

// The store writes the JSON library's own layout for any key: escapes, non-ASCII, order by bytes.
TEST_F(SavedDataFormat, ThePreferencesFileIsTheJsonLibrarysPrettyPrint) {
    const std::vector<std::string> keys = {
        "Zed",      "a\"quote\"",  "back\\slash",      "tab\there", "line\nbreak",   std::string("nul\0byte", 8),
        "\x01\x1f", "caf\xc3\xa9", "\xf0\x9f\x8e\xb2", "",          "LockAuction10", "LockAuction9",
        "del\x7f"};
    Preferences prefs(dataDir / Preferences::kFileName);
    nlohmann::json expected = nlohmann::json::object();
    int32_t v = -3;
    for (const std::string& key : keys) {
        ASSERT_TRUE(prefs.SetInt(key, v));
        expected[key] = v;
        v = static_cast<int32_t>(static_cast<uint32_t>(v) * 7u + 1u);  // wraps, as a spread of values
    }
    EXPECT_EQ(ReadData("prefs.json"), expected.dump(2) + "\n");
    EXPECT_EQ(Preferences(dataDir / Preferences::kFileName).Count(), keys.size());
}

}  // namespace
}  // namespace sb::test
