#include "auction/AuctionContent.h"

#include <algorithm>
#include <limits>

#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {

class Reader {
public:
    Reader(std::vector<ContentError>& errors) : errors(errors) {}

    void Error(std::string field, std::string what) { errors.push_back({std::move(field), std::move(what)}); }

    const Json* Find(const Json& parent, const char* name, const std::string& field) {
        auto it = parent.find(name);
        if (it == parent.end()) {
            Error(field, "is missing");
            return nullptr;
        }
        return &*it;
    }

    bool Int(const Json& v, const std::string& field, int32_t& out) {
        if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
            Error(field, "must be a 32-bit integer");
            return false;
        }
        out = static_cast<int32_t>(v.get<int64_t>());
        return true;
    }

    bool String(const Json& parent, const char* name, const std::string& field, std::string& out) {
        const Json* v = Find(parent, name, field);
        if (!v) return false;
        if (!v->is_string()) {
            Error(field, "must be a string");
            return false;
        }
        out = v->get<std::string>();
        return true;
    }

    void Strings(const Json& parent, const char* name, std::vector<std::string>& out) {
        const Json* v = Find(parent, name, name);
        if (!v) return;
        if (!v->is_array() || v->empty()) {
            Error(name, "must be a non-empty array of texts");
            return;
        }
        for (size_t i = 0; i < v->size(); ++i) {
            if (!(*v)[i].is_string())
                Error(std::string(name) + "[" + std::to_string(i) + "]", "must be a text");
            else
                out.push_back((*v)[i].get<std::string>());
        }
    }

    // [x, y] or [x, y, z].
    bool Position(const Json& parent, const char* name, const std::string& field, Vec3& out) {
        const Json* v = Find(parent, name, field);
        if (!v) return false;
        if (!v->is_array() || v->size() < 2 || v->size() > 3 ||
            !std::all_of(v->begin(), v->end(), [](const Json& n) { return n.is_number(); })) {
            Error(field, "must be a position [x, y]");
            return false;
        }
        out = {(*v)[0].get<float>(), (*v)[1].get<float>(), v->size() == 3 ? (*v)[2].get<float>() : 0.f};
        return true;
    }

private:
    std::vector<ContentError>& errors;
};

bool IsDecimalId(const std::string& s) {
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool ReadAuctionContent(const Json& auction, const Json& catalogue, const AuctionVoices& voices, AuctionContent& out,
                        std::vector<ContentError>& errors) {
    const size_t before = errors.size();
    Reader r(errors);
    if (!auction.is_object()) {
        r.Error("(file)", "must be a JSON object");
        return false;
    }
    out = AuctionContent{};
    if (auction.contains("title")) r.String(auction, "title", "title", out.title);

    if (const Json* ladder = r.Find(auction, "BidingAmount", "BidingAmount")) {
        if (!ladder->is_array() || ladder->empty()) {
            r.Error("BidingAmount", "must be a non-empty array of amounts");
        } else {
            for (size_t i = 0; i < ladder->size(); ++i) {
                const std::string field = "BidingAmount[" + std::to_string(i) + "]";
                int32_t amount = 0;
                if (!r.Int((*ladder)[i], field, amount)) continue;
                if (amount <= 0)
                    r.Error(field, "must be a positive amount");
                else if (!out.BidingAmount.empty() && amount <= out.BidingAmount.back())
                    r.Error(field, "must be greater than the amount before it (the ladder rises)");
                out.BidingAmount.push_back(amount);
            }
        }
    }

    if (const Json* lot = r.Find(auction, "lot", "lot")) {
        if (!lot->is_array() || lot->empty()) {
            r.Error("lot",
                    "must be a non-empty array of items (the first auction's tutorial waits for a price search)");
        } else {
            for (size_t i = 0; i < lot->size(); ++i) {
                const std::string field = "lot[" + std::to_string(i) + "]";
                const Json& e = (*lot)[i];
                if (!e.is_object()) {
                    r.Error(field, "must be an object");
                    continue;
                }
                AuctionLotItem item;
                if (r.String(e, "id", field + ".id", item.id)) {
                    if (!IsDecimalId(item.id)) {
                        r.Error(field + ".id", "must be a decimal picture id");
                    } else if (!catalogue.is_object() || !catalogue.contains(item.id)) {
                        r.Error(field + ".id", "names no item of content/items.json: " + item.id);
                    } else {
                        const Json& entry = catalogue[item.id];
                        if (!entry.is_object() || !entry.contains("value") ||
                            !r.Int(entry["value"], "items.json " + item.id + ".value", item.value) || item.value < 0)
                            r.Error(field + ".id", "has no valid value in content/items.json: " + item.id);
                        if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
                            item.name = entry["name"].get<std::string>();
                    }
                }
                item.itemCost = item.value;
                if (auto cost = e.find("itemCost"); cost != e.end()) {
                    if (r.Int(*cost, field + ".itemCost", item.itemCost) && item.itemCost < 0)
                        r.Error(field + ".itemCost", "must not be negative");
                }
                if (const Json* rect = r.Find(e, "rect", field + ".rect")) {
                    if (!rect->is_array() || rect->size() != 4 ||
                        !std::all_of(rect->begin(), rect->end(), [](const Json& n) { return n.is_number(); }))
                        r.Error(field + ".rect", "must be [x, y, w, h]");
                    else
                        for (size_t k = 0; k < 4; ++k) item.rect[k] = (*rect)[k].get<float>();
                }
                r.Position(e, "search", field + ".search", item.search);
                out.lot.push_back(std::move(item));
            }
        }
    }

    if (const Json* customers = r.Find(auction, "customers", "customers")) {
        if (!customers->is_array() || customers->empty()) {
            r.Error("customers", "must be a non-empty array of customers");
        } else {
            for (size_t i = 0; i < customers->size(); ++i) {
                const std::string field = "customers[" + std::to_string(i) + "]";
                const Json& e = (*customers)[i];
                if (!e.is_object()) {
                    r.Error(field, "must be an object");
                    continue;
                }
                AuctionCustomer c;
                r.String(e, "name", field + ".name", c.name);
                c.female = e.value("female", false);
                if (c.female != (i == kFemaleCustomer))
                    r.Error(field + ".female",
                            "must be true for the second customer only (her label BidAmount1 speaks with the female "
                            "voices)");
                r.Position(e, "from", field + ".from", c.from);
                r.Position(e, "to", field + ".to", c.to);
                r.String(e, "trigger", field + ".trigger", c.trigger);
                if (const Json* prices = r.Find(e, "CustomerPrice", field + ".CustomerPrice")) {
                    if (!prices->is_array()) {
                        r.Error(field + ".CustomerPrice", "must be an array of ladder amounts (empty: no money)");
                    } else {
                        for (size_t k = 0; k < prices->size(); ++k) {
                            const std::string pf = field + ".CustomerPrice[" + std::to_string(k) + "]";
                            int32_t amount = 0;
                            if (!r.Int((*prices)[k], pf, amount)) continue;
                            if (std::find(out.BidingAmount.begin(), out.BidingAmount.end(), amount) ==
                                out.BidingAmount.end())
                                r.Error(pf, std::to_string(amount) + " is not an amount of BidingAmount");
                            else if (std::find(c.CustomerPrice.begin(), c.CustomerPrice.end(), amount) !=
                                     c.CustomerPrice.end())
                                r.Error(pf, std::to_string(amount) + " is listed twice");
                            c.CustomerPrice.push_back(amount);
                        }
                    }
                }
                out.customers.push_back(std::move(c));
            }
        }
    }

    r.Strings(auction, "SideBiddingPopupTextRendomChange", out.SideBiddingPopupTextRendomChange);
    r.Strings(auction, "customerPopupText", out.customerPopupText);
    r.Strings(auction, "EmpryBalanceText", out.EmpryBalanceText);
    // A phrase drawn for a turn also picks the voice clip of the same index.
    const size_t phrases = out.customerPopupText.size();
    if (phrases > voices.maleAvailable)
        r.Error("customerPopupText", "has " + std::to_string(phrases) + " phrases but the scene has only " +
                                         std::to_string(voices.maleAvailable) + " MaleVoicesAmountAvailable clips");
    if (phrases > voices.femaleAvailable)
        r.Error("customerPopupText", "has " + std::to_string(phrases) + " phrases but the scene has only " +
                                         std::to_string(voices.femaleAvailable) + " FamaleVoicesAmountAvailable clips");

    if (const Json* hints = r.Find(auction, "hints", "hints")) {
        if (!hints->is_object()) {
            r.Error("hints", "must be an object with the four hint texts");
        } else {
            r.String(*hints, "CharacterText", "hints.CharacterText", out.CharacterText);
            r.String(*hints, "Character2Text", "hints.Character2Text", out.Character2Text);
            r.String(*hints, "Character3Text", "hints.Character3Text", out.Character3Text);
            r.String(*hints, "Character4Text", "hints.Character4Text", out.Character4Text);
        }
    }

    if (const Json* stage = r.Find(auction, "stage", "stage")) {
        r.Position(*stage, "padlock", "stage.padlock", out.padlock);
        r.Position(*stage, "cutter", "stage.cutter", out.cutter);
        r.Position(*stage, "shutter", "stage.shutter", out.shutter);
    }
    return errors.size() == before;
}

}  // namespace sb
