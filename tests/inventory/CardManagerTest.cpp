/*
 * Checks how cards travel between the list in memory and cardsData.json: loading, saving, removing
 * one entry, and surviving a file that cannot be parsed. The tests get their CardManager from
 * NewStore, call it directly, then compare cardsList, the file and the log. Where one test makes
 * two managers, the second loads what the first saved, so the file is what joins them.
 */
#include "inventory/CardManager.h"
#include "pawnshop/ShopFixture.h"

namespace sb::test {
namespace {

class CardStore : public ShopFixture {
protected:
    // The base set-up has to run first; the engine is made here because NewStore creates its
    // object on it.
    void SetUp() override {
        ShopFixture::SetUp();
        MakeShopEngine();
    }
    CardManager* NewStore() { return engine->CreateObject("CardManager")->AddComponent<CardManager>(); }
    static constexpr const char* kFile = "cardsData.json";
};

TEST_F(CardStore, NoFileLeavesTheListEmptyAndCreatesNothing) {
    CardManager* store = NewStore();
    store->LoadCardsData();
    EXPECT_TRUE(store->cardsList.empty());
    EXPECT_FALSE(HasData(kFile));
    EXPECT_TRUE(LogHas("No saved card data found."));
}

TEST_F(CardStore, WritesPrettyJsonInMemberOrderAndReadsItBack) {
    CardManager* store = NewStore();
    store->cardsList.push_back({"17", 100});
    // The same card twice on purpose: duplicates are separate possessions, so saving must neither
    // merge nor drop them.
    store->cardsList.push_back({"17", 100});
    store->cardsList.push_back({"42", -5});
    store->SaveCardsData();
    // The whole text is compared, so the four-space indent, spriteName before amount and the final
    // newline are all part of the format.
    EXPECT_EQ(ReadData(kFile),
              "{\n    \"cards\": [\n"
              "        {\n            \"spriteName\": \"17\",\n            \"amount\": 100\n        },\n"
              "        {\n            \"spriteName\": \"17\",\n            \"amount\": 100\n        },\n"
              "        {\n            \"spriteName\": \"42\",\n            \"amount\": -5\n        }\n"
              "    ]\n}\n");

    CardManager* other = NewStore();
    other->LoadCardsData();
    other->LoadCardsData();  // a second load replaces, never appends
    ASSERT_EQ(other->cardsList.size(), 3u);
    EXPECT_EQ(other->cardsList[2].spriteName, "42");
    EXPECT_EQ(other->cardsList[2].amount, -5);

    // An emptied list is written as an empty array. The first store still holds its three cards at
    // this point, so its load must clear them.
    other->cardsList.clear();
    other->SaveCardsData();
    EXPECT_EQ(ReadJson(kFile), Json::parse(R"({"cards": []})"));
    store->LoadCardsData();
    EXPECT_TRUE(store->cardsList.empty());
}

TEST_F(CardStore, RemovesOnlyTheFirstExactMatch) {
    CopyFixture("inventory/compact-three.json", kFile);
    CardManager* store = NewStore();
    store->LoadCardsData();
    ASSERT_EQ(store->cardsList.size(), 3u);

    // Same name, other amount: nothing changes, not even the file's layout.
    const std::string before = ReadData(kFile);
    store->RemoveCardFromList("17", 99);
    EXPECT_TRUE(LogHas("Card not found!"));
    EXPECT_EQ(store->cardsList.size(), 3u);
    EXPECT_EQ(ReadData(kFile), before);

    // No SaveCardsData call follows, so the removal itself has to write the file. Three entries
    // become two: one 17 worth 100 stays, ahead of the 42.
    store->RemoveCardFromList("17", 100);
    EXPECT_TRUE(LogHas("Card removed: 17"));
    const Json saved = ReadJson(kFile);
    ASSERT_EQ(saved["cards"].size(), 2u);
    EXPECT_EQ(saved["cards"][0], Json::parse(R"({"spriteName": "17", "amount": 100})"));
    EXPECT_EQ(saved["cards"][1]["spriteName"], "42");
}

// A file that cannot be understood keeps the player's items: it is moved aside before anything
// writes the file again, the error names it, and the inventory starts empty.
TEST_F(CardStore, UnreadableFilesAreSetAsideNeverOverwritten) {
    for (const char* fixture :
         {"truncated.json", "no-cards.json", "amount-as-text.json", "missing-amount.json", "amount-too-large.json",
          "top-level-list.json", "cards-not-a-list.json", "card-not-an-object.json", "binary.json"}) {
        SCOPED_TRACE(fixture);
        // Copies set aside for the previous fixture would break the count of exactly one below,
        // and an old log entry could satisfy HasError.
        for (const auto& p : SetAside(kFile)) std::filesystem::remove(p);
        Log::Clear();
        CopyFixture(std::string("inventory/") + fixture, kFile);
        const std::string original = ReadData(kFile);

        CardManager* store = NewStore();
        // An entry already in memory shows that a failed load empties the list instead of leaving
        // old cards in it.
        store->cardsList.push_back({"stale", 1});
        store->LoadCardsData();
        EXPECT_TRUE(store->cardsList.empty());
        EXPECT_TRUE(HasError(Data(kFile).string()));
        EXPECT_FALSE(HasData(kFile));
        const auto aside = SetAside(kFile);
        ASSERT_EQ(aside.size(), 1u);

        // Saving after the failed load starts a new file with this one card, while the copy set
        // aside keeps its original bytes.
        store->cardsList.push_back({"23", 40});
        store->SaveCardsData();
        std::ifstream in(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), original);
        EXPECT_EQ(ReadJson(kFile)["cards"].size(), 1u);
    }
}

}  // namespace
}  // namespace sb::test
