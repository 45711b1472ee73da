/*
 * Exercises reflection from three sides: records converted to and from JSON, component operations
 * called by name, and values read through textual paths. A type describes itself once in Reflect,
 * and that one description serves both reading and writing. The record tests use plain structs
 * without an engine. The operation and path tests use a fixture that builds a small object tree,
 * and they check the exact error text as well as the results.
 */
#include "platform/engine/Reflection.h"

#include <limits>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspect.h"
#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {

enum class Grade { Junk, Fine };
// The JSON text for an enum value comes from this name: Grade::Fine is written as "Fine".
const char* ToString(Grade g) { return g == Grade::Fine ? "Fine" : "Junk"; }

// Nested inside Save, to show that a record within a record is handled and that its errors carry
// both names.
struct Lot {
    int32_t id = 0;
    std::string name;
    void Reflect(Reflector& r) {
        r.Field("id", id);
        r.Field("name", name);
    }
};

// Members declared out of alphabetical order, so that order by name and order of declaration
// differ.
struct Save {
    // These defaults are what the tests expect: the first writes them out unchanged, and a partial
    // read must leave them in place.
    int32_t zeta = 7;
    std::string alpha = "garage";
    float mid = 2.5f;
    bool flag = true;
    std::vector<int32_t> list{1, 2};
    Vec3 where{1, 2, 3};
    Lot lot{4, "lamp"};
    Grade grade = Grade::Fine;
    // The order of these calls fixes the order of the JSON members.
    void Reflect(Reflector& r) {
        r.Field("zeta", zeta);
        r.Field("alpha", alpha);
        r.Field("mid", mid);
        r.Field("flag", flag);
        r.Field("list", list);
        r.Field("where", where);
        r.Field("lot", lot);
        r.Field("grade", grade);
    }
};

TEST(ReflectionTest, RecordToJsonWritesMembersInDeclarationOrder) {
    EXPECT_EQ(RecordToJson(Save{}).dump(),
              R"({"zeta":7,"alpha":"garage","mid":2.5,"flag":true,"list":[1,2],)"
              R"("where":{"x":1.0,"y":2.0,"z":3.0},"lot":{"id":4,"name":"lamp"},"grade":"Fine"})");
}

TEST(ReflectionTest, RecordFromJsonReadsWhatItWroteAndKeepsAbsentMembers) {
    Save written;
    // The values set here all differ from the defaults, so a member that was skipped on writing or
    // on reading would show up as its default.
    written.zeta = -3;
    written.alpha = "shed";
    written.mid = -0.75f;
    written.flag = false;
    written.list = {9};
    written.where = {4, 5, 6};
    written.lot = {11, "clock"};
    Save read;
    std::string error;
    ASSERT_TRUE(RecordFromJson(RecordToJson(written), read, error)) << error;
    EXPECT_EQ(read.zeta, -3);
    EXPECT_EQ(read.alpha, "shed");
    EXPECT_FLOAT_EQ(read.mid, -0.75f);
    EXPECT_FALSE(read.flag);
    EXPECT_EQ(read.list, std::vector<int32_t>{9});
    EXPECT_EQ(read.where, (Vec3{4, 5, 6}));
    EXPECT_EQ(read.lot.id, 11);
    EXPECT_EQ(read.lot.name, "clock");

    // Only zeta is present in the text; alpha keeps its default, and an absent member is no error.
    Save partial;
    ASSERT_TRUE(RecordFromJson(Json::parse(R"({"zeta": 1})"), partial, error)) << error;
    EXPECT_EQ(partial.zeta, 1);
    EXPECT_EQ(partial.alpha, "garage");
}

// Each message begins with the member at fault, and nesting adds a part per level, as in "lot: id:
// expected an integer". A list names the element by its index from zero. A wrong top-level value
// has no member to name.
TEST(ReflectionTest, RecordFromJsonRejectsValuesOfTheWrongType) {
    struct Case {
        const char* json;
        const char* error;
    };
    // The range cases sit just past the limits of int32_t, 2147483647 and -2147483648. The third,
    // 18446744073709551615, does not fit in a signed 64-bit integer either, so it must not wrap to
    // -1. A boolean is refused as an integer, and 1 is refused as a boolean.
    for (const Case& c : {
             Case{R"({"zeta": "3"})", "zeta: expected an integer"},
             Case{R"({"zeta": 1.5})", "zeta: expected an integer"},
             Case{R"({"zeta": true})", "zeta: expected an integer"},
             Case{R"({"zeta": 2147483648})", "zeta: integer out of range"},
             Case{R"({"zeta": -2147483649})", "zeta: integer out of range"},
             Case{R"({"zeta": 18446744073709551615})", "zeta: integer out of range"},
             Case{R"({"alpha": 3})", "alpha: expected a string"},
             Case{R"({"mid": "2.5"})", "mid: expected a number"},
             Case{R"({"flag": 1})", "flag: expected a boolean"},
             Case{R"({"list": {"0": 1}})", "list: expected an array"},
             Case{R"({"list": [1, "2"]})", "list: [1] expected an integer"},
             Case{R"({"where": {"x": 1}})", "where: expected number y"},
             Case{R"({"lot": {"id": null}})", "lot: id: expected an integer"},
             Case{R"([1, 2])", "expected an object"},
             Case{R"(null)", "expected an object"},
         }) {
        // A fresh record and error for each case keep one failure from colouring the next.
        Save save;
        std::string error;
        EXPECT_FALSE(RecordFromJson(Json::parse(c.json), save, error)) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

// Its operations store what they receive, so that a test can see which arguments arrived and in
// what form. Only amount is reflected as a field; the other members are reached directly.
class Bidder final : public Component {
    SB_COMPONENT(Bidder)
public:
    int32_t amount = 0;
    float factor = 0;
    std::string label;
    GameObject* slot = nullptr;
    bool flag = false;
    int blinks = 0;

    void Bid(int32_t a, float f, std::string l, GameObject* s) {
        amount = a;
        factor = f;
        label = std::move(l);
        slot = s;
    }
    void Raise(int32_t by) { amount += by; }
    void Name(std::string l) { label = std::move(l); }
    void Flag(bool b) { flag = b; }
    // Counts once before the wait and once after it, which separates a routine that was started
    // from one that was also resumed.
    Routine Blink() {
        ++blinks;
        co_await NextFrame{};
        ++blinks;
    }
    void Reflect(Reflector& r) override {
        r.Field("amount", amount);
        // The parameter types of the bound method decide how the arguments of a call are
        // converted.
        r.Operation("Bid", this, &Bidder::Bid);
        r.Operation("Raise", this, &Bidder::Raise);
        r.Operation("Name", this, &Bidder::Name);
        r.Operation("Flag", this, &Bidder::Flag);
        r.Operation("Blink", this, &Bidder::Blink);
    }
};

class OperationTest : public EngineFixture {
protected:
    // The base set-up must come first, since the engine used below belongs to it. The slot has a
    // parent so that its path, "Slots/Slot3", has more than one part.
    void SetUp() override {
        EngineFixture::SetUp();
        slot = engine->CreateObject("Slots")->CreateChild("Slot3");
        bidder = engine->CreateObject("Bidder")->AddComponent<Bidder>();
    }
    bool Call(const char* op, std::vector<Arg> args) { return bidder->CallOperation(op, args, error); }
    GameObject* slot = nullptr;
    Bidder* bidder = nullptr;
    std::string error;
};

TEST_F(OperationTest, AnOperationIsCalledByNameWithIntFloatStringAndObjectArguments) {
    ASSERT_TRUE(Call("Bid", {int32_t{250}, 1.5f, std::string("garage"), slot})) << error;
    EXPECT_EQ(bidder->amount, 250);
    EXPECT_FLOAT_EQ(bidder->factor, 1.5f);
    EXPECT_EQ(bidder->label, "garage");
    EXPECT_EQ(bidder->slot, slot);
    EXPECT_TRUE(bidder->HasOperation("Bid"));
    EXPECT_FALSE(bidder->HasOperation("amount")) << "a field is not an operation";
}

// Bound arguments arrive in several forms (the console passes text); each converts or fails.
TEST_F(OperationTest, ArgumentsConvertToTheParameterTypeOrFail) {
    struct Case {
        const char* op;
        std::vector<Arg> args;
        const char* error;  // null: the call succeeds
        int32_t amount;     // the amount afterwards, from 100
        std::string label;  // the label afterwards, from ""
    };
    // Text must be a whole number to become an integer, and a number must fit: 3e9 exceeds
    // 2147483647. Conversion to text is wider: 7 becomes "7" and an object becomes its path, but a
    // path is not turned back into an object. In the two failing Bid cases amount stays 100
    // although the first argument was good, so the method runs only once all the arguments have
    // converted.
    const std::vector<Case> cases = {
        {"Raise", {std::string("12")}, nullptr, 112, ""},
        {"Raise", {-2.0f}, nullptr, 98, ""},
        {"Raise", {std::string("12abc")}, "expected an integer argument", 100, ""},
        {"Raise", {std::string("99999999999")}, "expected an integer argument", 100, ""},
        {"Raise", {3e9f}, "expected an integer argument", 100, ""},
        {"Raise", {std::numeric_limits<float>::quiet_NaN()}, "expected an integer argument", 100, ""},
        {"Raise", {true}, "expected an integer argument", 100, ""},
        {"Raise", {}, "expects 1 argument(s), got 0", 100, ""},
        {"Raise", {int32_t{1}, int32_t{2}}, "expects 1 argument(s), got 2", 100, ""},
        {"Name", {int32_t{7}}, nullptr, 100, "7"},
        {"Name", {slot}, nullptr, 100, "Slots/Slot3"},
        {"Bid",
         {int32_t{1}, 1.f, std::string("x"), std::string("Slots/Slot3")},
         "expected an object argument",
         100,
         ""},
        {"Bid", {int32_t{1}, std::string("fast"), std::string("x"), slot}, "expected a number argument", 100, ""},
        {"Flag", {int32_t{1}}, "expected a boolean argument", 100, ""},
        {"Nope", {}, "no operation Bidder.Nope", 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + (c.args.empty() ? "" : " " + ArgText(c.args[0])));
        // Starting each case from 100 and an empty label makes a call that should not have
        // happened visible: "12" gives 112, and a refused call leaves 100.
        bidder->amount = 100;
        bidder->label.clear();
        error.clear();
        EXPECT_EQ(Call(c.op, c.args), c.error == nullptr);
        EXPECT_EQ(error, c.error ? c.error : "");
        EXPECT_EQ(bidder->amount, c.amount);
        EXPECT_EQ(bidder->label, c.label);
    }
    // A boolean accepts the text "true", though the integer 1 was refused above.
    ASSERT_TRUE(Call("Flag", {std::string("true")})) << error;
    EXPECT_TRUE(bidder->flag);
}

TEST_F(OperationTest, AnOperationReturningARoutineIsStartedOnItsComponent) {
    ASSERT_TRUE(Call("Blink", {})) << error;
    // The call itself runs the routine up to its first wait, so the count is 1 before any frame
    // has passed.
    EXPECT_EQ(bidder->blinks, 1);
    EXPECT_EQ(engine->routines.CountFor(bidder), 1u);
    Frames(1);
    EXPECT_EQ(bidder->blinks, 2);
}

// A driver reads the same paths every few frames from the resolution kept between reads: it must
// follow the trees when they change and fail exactly as `get` does.
TEST_F(OperationTest, InspectRefReadsFieldsTypedAndFollowsTheTreesAsInspectDoes) {
    std::string why;
    ValueRef ref;
    ASSERT_TRUE(InspectRef(*engine, "Bidder.amount", ref, why)) << why;
    ASSERT_NE(ref.As<int32_t>(), nullptr);
    // The type must match that of the field exactly; asking for another gives null instead of a
    // converted value.
    EXPECT_EQ(ref.As<float>(), nullptr);
    bidder->amount = 5;
    // The same ref is passed in again, and it must show the value written since the first read.
    ASSERT_TRUE(InspectRef(*engine, "Bidder.amount", ref, why)) << why;
    EXPECT_EQ(*ref.As<int32_t>(), 5);

    // The component goes and another takes its place: the path reads the new one.
    engine->Destroy(bidder->gameObject());
    // The destroyed object leaves the tree at the end of a frame, so one frame has to pass before
    // the class is unknown. The fixture's bidder is not used after this point.
    Frames(1);
    EXPECT_FALSE(InspectRef(*engine, "Bidder.amount", ref, why));
    EXPECT_EQ(why, "unknown class Bidder");
    auto* second = engine->CreateObject("Second")->AddComponent<Bidder>();
    second->amount = 9;
    ASSERT_TRUE(InspectRef(*engine, "Bidder.amount", ref, why)) << why;
    EXPECT_EQ(*ref.As<int32_t>(), 9);
    Json json;
    ASSERT_TRUE(Inspect(*engine, "Bidder.amount", json, why)) << why;
    EXPECT_EQ(json, 9);

    // In turn: a field that does not exist, an index past the only Bidder, an index into a plain
    // integer, and an empty path part. The two messages are compared with each other, so the
    // wording may change as long as it changes for both.
    for (const char* path : {"Bidder.nope", "Bidder[1].amount", "Bidder.amount[0]", "Bidder..x"}) {
        std::string refError, getError;
        EXPECT_FALSE(InspectRef(*engine, path, ref, refError)) << path;
        EXPECT_FALSE(Inspect(*engine, path, json, getError)) << path;
        EXPECT_EQ(refError, getError) << path;
    }
    // A whole component can be written as JSON but is no single typed value, so here the two
    // functions differ.
    EXPECT_FALSE(InspectRef(*engine, "Bidder", ref, why));
    EXPECT_TRUE(Inspect(*engine, "Bidder", json, why));
}

}  // namespace
}  // namespace sb
