/*
 * Drives an engine through small scenes to pin down when loads, creation steps and destruction
 * happen, and how objects are found and ordered. A scene is a builder function registered under a
 * name, and it fills the scene when the scene is loaded. LoadSceneNow switches at once, while
 * LoadScene and Destroy leave work for the end of the frame, so the tests step with Frames before
 * they check the result. Small components count their lifecycle calls, which shows what ran, how
 * often, and whether it ran before or after a load.
 */
#include "platform/engine/Scene.h"

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace sb {
namespace {

class Counted final : public Component {
    SB_COMPONENT(Counted)
public:
    int awakes = 0, starts = 0, updates = 0, destroys = 0;
    int* destroysOutside = nullptr;  // read after the scene that freed the component unloaded
    bool sawChildInAwake = false;
    void Awake() override {
        ++awakes;
        // Find searches below this object, so the flag is true only if the children were built
        // before Awake ran.
        sawChildInAwake = gameObject()->Find("Label") != nullptr;
    }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void OnDestroy() override {
        ++destroys;
        if (destroysOutside) ++*destroysOutside;
    }
};

// The single-instance pattern of the game's managers: the first one survives loads, a later
// copy (built again by its scene) destroys itself in its creation step.
class Keeper final : public Component {
    SB_COMPONENT(Keeper)
public:
    static Keeper* instance;
    int starts = 0;
    void Awake() override {
        if (instance && instance != this) {
            // Destroy only marks the object here. The return keeps the copy from taking over the
            // instance pointer or being marked to survive loads.
            Engine::Get().Destroy(gameObject());
            return;
        }
        instance = this;
        Engine::Get().DontDestroyOnLoad(gameObject());
    }
    void Start() override { ++starts; }
    void OnDestroy() override {
        // A rejected copy is destroyed while the pointer still names the first Keeper. Without the
        // comparison its OnDestroy would clear the pointer of the living one.
        if (instance == this) instance = nullptr;
    }
};
Keeper* Keeper::instance = nullptr;

// Lists direct children only, in sibling order, so one comparison checks both membership and
// order.
std::vector<std::string> ChildNames(const GameObject* parent) {
    std::vector<std::string> names;
    for (const auto& c : parent->Children()) names.push_back(c->name);
    return names;
}

std::vector<std::string> RootNames(const Scene& scene) {
    std::vector<std::string> names;
    for (const auto& r : scene.Roots()) names.push_back(r->name);
    return names;
}

class SceneTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The order of registration gives the build index: Menu is 0, Shop 1 and Auction 2. A
        // scene that a test registers later comes after these.
        engine->RegisterScene("Menu", [](Scene& s) { s.CreateRoot("MenuRoot"); });
        engine->RegisterScene("Shop", [](Scene& s) { s.CreateRoot("ShopRoot"); });
        engine->RegisterScene("Auction", [](Scene& s) { s.CreateRoot("AuctionRoot"); });
    }
};

TEST_F(SceneTest, ScenesLoadByNameOrBuildIndexAtTheEndOfTheFrame) {
    EXPECT_EQ(engine->SceneCount(), 3);
    EXPECT_EQ(engine->SceneNameAt(1), "Shop");
    EXPECT_EQ(engine->SceneNameAt(3), "");
    EXPECT_EQ(engine->BuildIndexOf("Auction"), 2);
    EXPECT_EQ(engine->BuildIndexOf("Nowhere"), -1);

    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    // Requests Auction by its build index. Menu must stay active until the frame ends, which the
    // next check relies on.
    engine->LoadScene(2);
    EXPECT_EQ(engine->ActiveSceneName(), "Menu");
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Auction");
    EXPECT_EQ(engine->activeScene()->buildIndex(), 2);
    EXPECT_NE(engine->FindObject("AuctionRoot"), nullptr);
    EXPECT_EQ(engine->FindObject("MenuRoot"), nullptr);

    engine->LoadScene("Shop");
    Frames(1);
    EXPECT_EQ(engine->ActiveSceneName(), "Shop");
}

TEST_F(SceneTest, AnUnknownSceneLogsAnErrorAndLoadsNothing) {
    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    GameObject* root = engine->FindObject("MenuRoot");
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and the braced list needs a single one. With three scenes registered, 7 lies past the last
    // index and -1 before the first.
    for (const auto request : {+[](Engine& e) { e.LoadScene("Nowhere"); }, +[](Engine& e) { e.LoadScene(7); },
                               +[](Engine& e) { e.LoadScene(-1); }}) {
        // Emptied for each request, so the error found below comes from this one and not from an
        // earlier round.
        Log::Clear();
        request(*engine);
        EXPECT_TRUE(test::LoggedError("is not in the build"));
        // The request is refused at the call, so no load is left waiting for the end of the frame.
        EXPECT_FALSE(engine->LoadPending());
        Frames(1);
        EXPECT_EQ(engine->ActiveSceneName(), "Menu");
        EXPECT_FALSE(root->IsDestroyed());
    }
    EXPECT_FALSE(engine->LoadSceneNow("Nowhere"));
    EXPECT_EQ(engine->ActiveSceneName(), "Menu");
}

TEST_F(SceneTest, ObjectsMarkedToSurviveMoveAcrossALoadAndGoOnUpdating) {
    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    GameObject* keep = engine->CreateObject("Music");
    // The counter sits on a child of the marked object, so the test also shows that the whole
    // subtree moves and keeps its updates.
    auto* kept = keep->CreateChild("Player")->AddComponent<Counted>();
    int lostDestroys = 0;
    // This component is freed with Menu, so its destroy count has to go to a local that can still
    // be read after the load.
    engine->CreateObject("Panel")->AddComponent<Counted>()->destroysOutside = &lostDestroys;
    engine->DontDestroyOnLoad(keep);
    Frames(1);

    engine->LoadScene("Shop");
    Frames(2);
    EXPECT_FALSE(keep->IsDestroyed());
    EXPECT_EQ(keep->scene(), &engine->Survivors());
    EXPECT_EQ(engine->FindObject("Music/Player"), kept->gameObject());
    EXPECT_EQ(kept->destroys, 0);
    // One frame before the load request and two after it give three updates: the move neither
    // skips nor repeats one.
    EXPECT_EQ(kept->updates, 3);
    EXPECT_EQ(lostDestroys, 1);
    EXPECT_EQ(engine->FindObject("Panel"), nullptr);
}

TEST_F(SceneTest, ASecondSingleInstanceDestroysItselfAndTheFirstLivesOn) {
    engine->RegisterScene("WithManager", [](Scene& s) { s.CreateRoot("Manager")->AddComponent<Keeper>(); });
    ASSERT_TRUE(engine->LoadSceneNow("WithManager"));
    Keeper* first = Keeper::instance;
    ASSERT_NE(first, nullptr);

    // Shop has no manager, so the first Keeper must live through a scene that does not build one.
    // Each WithManager load then builds a copy that has to remove itself.
    for (const char* next : {"Shop", "WithManager", "WithManager"}) {
        engine->LoadScene(next);
        // The load happens at the end of the first frame. The second gives the copy's own deferred
        // destruction time to finish before the objects are counted.
        Frames(2);
        EXPECT_EQ(Keeper::instance, first);
        const auto all = engine->FindObjectsOfType<Keeper>(true);
        ASSERT_EQ(all.size(), 1u) << "after loading " << next;
        EXPECT_EQ(all[0], first);
    }
    // Being carried across three loads does not count as a new start.
    EXPECT_EQ(first->starts, 1);
}

TEST_F(SceneTest, DestroyTakesEffectAtTheEndOfTheFrameAndStalePointersReadDestroyed) {
    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    GameObject* parent = engine->CreateObject("Slots");
    GameObject* slot = parent->CreateChild("Slot");
    auto* counted = slot->AddComponent<Counted>();
    GameObject* inner = slot->CreateChild("Inner");
    Frames(1);

    engine->Destroy(slot);
    EXPECT_TRUE(slot->IsDestroyed());
    EXPECT_EQ(engine->FindObject("Slots/Slot"), nullptr);
    EXPECT_EQ(counted->destroys, 0) << "the destroy step runs at the end of the frame";
    Frames(1);
    // The one update is from the frame before Destroy. This reads the component after its object
    // was destroyed, so the test depends on the memory staying valid while the scene is loaded.
    EXPECT_EQ(counted->updates, 1) << "no update after Destroy";
    EXPECT_EQ(counted->destroys, 1);
    EXPECT_TRUE(slot->IsDestroyed());
    EXPECT_TRUE(inner->IsDestroyed());
    EXPECT_EQ(parent->childCount(), 0);

    // A second Destroy on the same object does nothing, and OnDestroy still has run once.
    engine->Destroy(slot);
    Frames(1);
    EXPECT_EQ(counted->destroys, 1);
}

TEST_F(SceneTest, InstantiateBuildsATemplateCopyUnderItsParentBeforeItsCreationSteps) {
    const Prefab* card = nullptr;
    engine->RegisterScene("Cards", [&](Scene& s) {
        s.CreateRoot("Canvas")->CreateChild("Hand")->CreateChild("Placeholder");
        // The builder runs inside LoadSceneNow and writes the template pointer to the test's local
        // through the reference capture.
        card = s.AddPrefab("Card", [](GameObject& root) {
            // Counted is added before the Label child exists. An Awake run straight from
            // AddComponent would miss the child, so this order is what gives the later check its
            // meaning.
            root.AddComponent<Counted>();
            root.CreateChild("Label")->AddComponent<Text>()->text = "lot";
        });
    });
    ASSERT_TRUE(engine->LoadSceneNow("Cards"));
    ASSERT_EQ(engine->activeScene()->FindPrefab("Card"), card);
    GameObject* hand = engine->FindObject("Canvas/Hand");

    GameObject* a = engine->Instantiate(card, hand);
    GameObject* b = engine->Instantiate(card, hand);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ChildNames(hand), (std::vector<std::string>{"Placeholder", "Card", "Card"}));
    EXPECT_EQ(b->GetSiblingIndex(), 2);
    EXPECT_EQ(a->parent(), hand);
    EXPECT_EQ(a->Path(), "Canvas/Hand/Card");
    EXPECT_EQ(a->Find("Label")->GetComponent<Text>()->text, "lot");
    auto* counted = a->GetComponent<Counted>();
    EXPECT_TRUE(counted->sawChildInAwake) << "the creation step runs after the whole copy is built";
    // Awake has run by the time Instantiate returns, but Start waits for the next frame.
    EXPECT_EQ(counted->awakes, 1);
    EXPECT_EQ(counted->starts, 0);
    Frames(1);
    EXPECT_EQ(counted->starts, 1);

    // Without a parent the copy becomes a root of the active scene.
    GameObject* root = engine->Instantiate(card, nullptr);
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(root->scene(), engine->activeScene());
    EXPECT_EQ(engine->Instantiate(nullptr, hand), nullptr);
    EXPECT_TRUE(test::LoggedError("Instantiate"));
}

TEST_F(SceneTest, FindByNameAndPath) {
    engine->RegisterScene("Tree", [](Scene& s) {
        GameObject* canvas = s.CreateRoot("Canvas");
        canvas->CreateChild("Panel")->CreateChild("Label");
        canvas->CreateChild("Hidden")->CreateChild("Note");
        canvas->Find("Hidden")->SetActive(false);
    });
    ASSERT_TRUE(engine->LoadSceneNow("Tree"));
    GameObject* survivor = engine->CreateObject("Music");
    survivor->CreateChild("Track");
    engine->DontDestroyOnLoad(survivor);
    GameObject* canvas = engine->activeScene()->Find("Canvas");

    struct Case {
        const char* query;
        const char* foundPath;  // null: nothing found
    };
    // A query without a slash matches a name at any depth, so Label is found under Panel. One with
    // a slash is followed from a root, so Panel/Label fails although Canvas/Panel/Label exists.
    // Inactive objects and a trailing slash give no match, while objects in the survivors' scene
    // are searched too.
    for (const Case& c : {Case{"Canvas/Panel/Label", "Canvas/Panel/Label"}, Case{"Label", "Canvas/Panel/Label"},
                          Case{"Canvas", "Canvas"}, Case{"Music/Track", "Music/Track"}, Case{"Track", "Music/Track"},
                          Case{"Canvas/Hidden/Note", nullptr}, Case{"Note", nullptr}, Case{"Canvas/Nope", nullptr},
                          Case{"Panel/Label", nullptr}, Case{"Canvas/Panel/", nullptr}}) {
        GameObject* found = engine->FindObject(c.query);
        EXPECT_EQ(found ? found->Path() : "(none)", c.foundPath ? c.foundPath : "(none)") << c.query;
    }
    // From an object, inactive descendants are found too.
    ASSERT_NE(canvas->Find("Hidden/Note"), nullptr);
    EXPECT_EQ(canvas->Find("Panel/Label"), engine->FindObject("Label"));
    // Find on an object follows the path from its direct children. Label is a grandchild of
    // Canvas, so its bare name is not enough here.
    EXPECT_EQ(canvas->Find("Label"), nullptr);
}

TEST_F(SceneTest, SiblingOrderAndReparenting) {
    ASSERT_TRUE(engine->LoadSceneNow("Menu"));
    GameObject* list = engine->CreateObject("List");
    GameObject* a = list->CreateChild("A");
    GameObject* b = list->CreateChild("B");
    GameObject* c = list->CreateChild("C");

    struct Step {
        GameObject* object;
        int index;  // a large index means SetAsLastSibling
        std::vector<std::string> order;
    };
    // Each step starts from the order the previous one left. The index counts after the object is
    // taken out: from C, A, B, moving C to 1 leaves A, B and inserts C between them. Indices
    // outside the list are clamped, so 99 means last and -5 first.
    for (const Step& s : {Step{c, 0, {"C", "A", "B"}}, Step{c, 1, {"A", "C", "B"}}, Step{a, 1 << 30, {"C", "B", "A"}},
                          Step{b, 99, {"C", "A", "B"}}, Step{b, -5, {"B", "C", "A"}}}) {
        if (s.index == 1 << 30)
            s.object->SetAsLastSibling();
        else
            s.object->SetSiblingIndex(s.index);
        EXPECT_EQ(ChildNames(list), s.order);
    }
    EXPECT_EQ(list->GetChild(0), b);
    EXPECT_EQ(list->GetChild(3), nullptr);
    EXPECT_EQ(a->GetSiblingIndex(), 2);

    // For an object without a parent, the sibling index is its place among the scene's roots. List
    // was created after MenuRoot and moves ahead of it.
    list->SetSiblingIndex(0);
    EXPECT_EQ(RootNames(*engine->activeScene()), (std::vector<std::string>{"List", "MenuRoot"}));

    c->SetParent(a);
    EXPECT_EQ(ChildNames(list), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(c->Path(), "List/A/C");
    // C is now a child of A, so this would close a loop in the tree. The call is ignored and A
    // stays under List.
    a->SetParent(c);
    EXPECT_EQ(a->parent(), list) << "an object never moves under its own descendant";
    // A null parent makes C a root again, added after the existing ones.
    c->SetParent(nullptr);
    EXPECT_EQ(RootNames(*engine->activeScene()), (std::vector<std::string>{"List", "MenuRoot", "C"}));
}

}  // namespace
}  // namespace sb
