/*
 * Checks how the pawn shop's item store saves and loads its three files: the cards, the active
 * selling slots and the slot row. A test builds a store through NewStore, fills its public lists
 * directly, then calls the save, load or remove methods. It judges the result from the lists, the
 * log and the files in the data folder. Stores made within one test share an engine and that
 * folder, so a later store can load what an earlier one saved.
 */
#include "pawnshop/SellingItemManager.h"
#include "pawnshop/ShopFixture.h"

namespace sb::test {
namespace {

class SellingStore : public ShopFixture {
protected:
    // The base SetUp goes first because it fills contentDir, which MakeShopEngine passes to the
    // engine.
    void SetUp() override {
        ShopFixture::SetUp();
        MakeShopEngine();
    }
    // A store as a scene sets it up: its initial slot row is the scene's.
    SellingItemManager* NewStore(std::vector<int32_t> sceneRow = {}) {
        // The row is set before EndBuild so that it counts as the scene's own.
        // UnreadableFilesAreSetAside relies on this: it overwrites the row afterwards and still
        // expects the scene's row back.
        engine->BeginBuild();
        auto* store = engine->CreateObject("SellingItemManager")->AddComponent<SellingItemManager>();
        store->sellingSlotePoint.slote = sceneRow;
        // One null button per slot keeps the two lists the same length.
        store->sellingSlotePoint.sloteButton.assign(sceneRow.size(), nullptr);
        engine->EndBuild();
        return store;
    }
    // Returns the keys in iteration order, so comparing them also checks the order of members in
    // the file. This needs a Json type that keeps insertion order; a sorted one would put
    // "ActiveCard" before "spriteName".
    static std::vector<std::string> Keys(const Json& object) {
        std::vector<std::string> keys;
        for (auto it = object.begin(); it != object.end(); ++it) keys.push_back(it.key());
        return keys;
    }
};

TEST_F(SellingStore, MissingFilesKeepTheListsAndCreateNothing) {
    SellingItemManager* store = NewStore({0, 1});
    store->LoadCardsData();
    store->LoadSellingSlotes();
    store->LoadSellingPoint();
    EXPECT_TRUE(store->cardsList.empty());
    EXPECT_TRUE(store->sellingActiveSlotes.empty());
    EXPECT_EQ(store->sellingSlotePoint.slote, (std::vector<int32_t>{0, 1}));
    EXPECT_TRUE(LogHas("No saved card data found."));
    for (const char* f :
         {SellingItemManager::kCardsFile, SellingItemManager::kActiveFile, SellingItemManager::kPointFile})
        EXPECT_FALSE(HasData(f)) << f;
}

TEST_F(SellingStore, FilesHoldMembersInOrderAndReferencesRoundTrip) {
    // The slot and panel belong to the engine, not to a store, so the paths saved by the first
    // store lead the second one to the very same objects.
    GameObject* slot = engine->CreateObject("Slot7");
    GameObject* panel = slot->CreateChild("SellingPanel");
    Button* main = slot->AddComponent<Button>();

    SellingItemManager* store = NewStore();
    store->cardsList.push_back({"17", 100, "PawnShop/ItemsSlote"});
    store->sellingActiveSlotes.push_back({true, 2, panel, 150, 17, false, 100});
    store->sellingSlotePoint.slote = {0, 2, 2};
    store->sellingSlotePoint.sloteButton = {nullptr, nullptr, main};
    store->SaveCardsData();
    store->SaveSellingActiveSlote();
    store->SaveSellingPoint();

    const Json cards = ReadJson(SellingItemManager::kCardsFile);
    EXPECT_EQ(Keys(cards), (std::vector<std::string>{"cards"}));
    EXPECT_EQ(Keys(cards["cards"][0]), (std::vector<std::string>{"spriteName", "amount", "ActiveCard"}));
    EXPECT_EQ(cards["cards"][0]["ActiveCard"], "PawnShop/ItemsSlote");
    const Json active = ReadJson(SellingItemManager::kActiveFile);
    EXPECT_EQ(Keys(active["activeSlotes"][0]),
              (std::vector<std::string>{"ForActiveObject", "ActiveNumberIndex", "SellingObject", "SellingAmount",
                                        "SpriteSellingImageNumber", "ForActiveSliderPrice", "OldSellingAmount"}));
    EXPECT_EQ(active["activeSlotes"][0]["SellingObject"], "Slot7/SellingPanel");
    const Json point = ReadJson(SellingItemManager::kPointFile);
    EXPECT_EQ(Keys(point), (std::vector<std::string>{"slote", "sloteButton"}));
    // A button is saved as the path of its object, and an empty place as null, so "Slot7" stays at
    // position 2.
    EXPECT_EQ(point["sloteButton"], Json::parse(R"([null, null, "Slot7"])"));

    SellingItemManager* again = NewStore();
    again->LoadCardsData();
    again->LoadSellingSlotes();
    again->LoadSellingPoint();
    EXPECT_EQ(RecordToJson(again->cardsList), RecordToJson(store->cardsList));
    // Stops the test here on a wrong size, since the next lines read element 0.
    ASSERT_EQ(again->sellingActiveSlotes.size(), 1u);
    EXPECT_EQ(again->sellingActiveSlotes[0].SellingObject, panel);
    EXPECT_EQ(again->sellingActiveSlotes[0].SellingAmount, 150);
    EXPECT_EQ(again->sellingSlotePoint.slote, (std::vector<int32_t>{0, 2, 2}));
    EXPECT_EQ(again->sellingSlotePoint.sloteButton, (std::vector<Button*>{nullptr, nullptr, main}));
}

TEST_F(SellingStore, SlotRowCountsItsEntriesWhateverTheButtonsHold) {
    CopyFixture("pawnshop/point-three-odd-buttons.json", SellingItemManager::kPointFile);
    SellingItemManager* store = NewStore();
    store->LoadSellingPoint();
    EXPECT_EQ(store->sellingSlotePoint.slote, (std::vector<int32_t>{0, 1, 2}));
    // The button list takes its length from the three slots, not from the buttons in the file.
    EXPECT_EQ(store->sellingSlotePoint.sloteButton, (std::vector<Button*>(3, nullptr)));
}

TEST_F(SellingStore, RemovesByPositionAndIgnoresPositionsOutOfRange) {
    SellingItemManager* store = NewStore();
    store->cardsList = {{"17", 1, ""}, {"23", 2, ""}, {"42", 3, ""}};
    store->sellingActiveSlotes.resize(2);
    store->SaveCardsData();
    store->SaveSellingActiveSlote();
    // Kept as raw text, so that even a harmless rewrite with different bytes would show up after
    // the rejected removals.
    const std::string cardsBefore = ReadData(SellingItemManager::kCardsFile);
    const std::string activeBefore = ReadData(SellingItemManager::kActiveFile);

    // With three cards the valid positions are 0 to 2, so 3 is the first one past the end.
    for (int32_t bad : {-1, 3, INT32_MIN}) store->RemoveCardFromList(bad);
    for (int32_t bad : {-1, 2}) store->RemoveSellingSloteByIndex(bad);
    EXPECT_TRUE(LogHas("Invalid index! Unable to remove card."));
    EXPECT_TRUE(LogHas("No selling slote found with ActiveNumberIndex: 2"));
    EXPECT_EQ(ReadData(SellingItemManager::kCardsFile), cardsBefore);
    EXPECT_EQ(ReadData(SellingItemManager::kActiveFile), activeBefore);

    // Removal must save by itself, as no save call follows before the file is read. Taking
    // position 1 out of 17, 23, 42 leaves 17, 42, so "42" moves to position 1.
    store->RemoveCardFromList(1);
    EXPECT_TRUE(LogHas("Card removed at index: 1"));
    const Json cards = ReadJson(SellingItemManager::kCardsFile)["cards"];
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1]["spriteName"], "42");
    store->RemoveSellingSloteByIndex(0);
    EXPECT_EQ(ReadJson(SellingItemManager::kActiveFile)["activeSlotes"].size(), 1u);
}

// Each file that cannot be understood is moved aside with an error naming it; its list starts
// empty (the slot row: the scene's own row).
TEST_F(SellingStore, UnreadableFilesAreSetAside) {
    struct Case {
        const char* file;
        const char* fixture;
    } cases[] = {
        {SellingItemManager::kCardsFile, "truncated.json"},
        {SellingItemManager::kCardsFile, "cards-amount-as-text.json"},
        {SellingItemManager::kActiveFile, "truncated.json"},
        {SellingItemManager::kActiveFile, "active-wrong-type.json"},
        {SellingItemManager::kActiveFile, "active-missing-members.json"},
        {SellingItemManager::kPointFile, "truncated.json"},
        {SellingItemManager::kPointFile, "point-wrong-type.json"},
        {SellingItemManager::kPointFile, "point-no-slote.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.fixture);
        CopyFixture(std::string("pawnshop/") + c.fixture, c.file);
        SellingItemManager* store = NewStore({5});
        // The lists start filled, and with a row other than the scene's {5}, so that a reset can
        // be told from a list left alone.
        store->cardsList.push_back({"17", 1, ""});
        store->sellingActiveSlotes.resize(1);
        store->sellingSlotePoint.slote = {1, 2, 3};
        store->LoadCardsData();
        store->LoadSellingSlotes();
        store->LoadSellingPoint();
        const std::string file = c.file;
        // Only the list whose file is broken may be emptied. The other two files don't exist, so
        // their loads keep what was there: with a broken cards file, the one active slot stays.
        EXPECT_EQ(store->cardsList.empty(), file == SellingItemManager::kCardsFile);
        EXPECT_EQ(store->sellingActiveSlotes.empty(), file == SellingItemManager::kActiveFile);
        if (file == SellingItemManager::kPointFile) {
            EXPECT_EQ(store->sellingSlotePoint.slote, (std::vector<int32_t>{5}));
        }
        EXPECT_TRUE(HasError(Data(c.file).string()));
        EXPECT_FALSE(HasData(c.file));
        EXPECT_EQ(SetAside(c.file).size(), 1u);
        // Several cases reuse a file name, so a leftover copy would make the next count 2.
        for (const auto& p : SetAside(c.file)) std::filesystem::remove(p);
    }
}

// Loading never crashes on any bytes: every cut of a valid file either loads or is set aside.
TEST_F(SellingStore, EveryTruncationOfAFileLoadsOrIsSetAside) {
    SellingItemManager* store = NewStore();
    store->cardsList.push_back({"17", 100, "PawnShop/ItemsSlote"});
    store->sellingActiveSlotes.push_back({true, 0, nullptr, 150, 17, false, 100});
    store->sellingSlotePoint.slote = {0};
    store->sellingSlotePoint.sloteButton = {nullptr};
    store->SaveCardsData();
    store->SaveSellingActiveSlote();
    store->SaveSellingPoint();
    for (const char* file :
         {SellingItemManager::kCardsFile, SellingItemManager::kActiveFile, SellingItemManager::kPointFile}) {
        const std::string full = ReadData(file);
        // Starts at 0, the empty file, and stops one byte short of the full text.
        for (size_t n = 0; n < full.size(); ++n) {
            WriteData(file, full.substr(0, n));
            SellingItemManager* again = NewStore();
            again->LoadCardsData();
            again->LoadSellingSlotes();
            again->LoadSellingPoint();
            // Exactly one outcome must hold: the file is still in place with no single copy aside,
            // or it is gone and one copy exists. Both or neither fails.
            EXPECT_NE(HasData(file), SetAside(file).size() == 1) << file << " cut at " << n;
            for (const auto& p : SetAside(file)) std::filesystem::remove(p);
        }
        // Puts the whole file back, because the rounds for the next file load all three.
        WriteData(file, full);
    }
}

}  // namespace
}  // namespace sb::test
