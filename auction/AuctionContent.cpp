/*
 * Turns an auction's JSON into plain values and collects each broken assumption as an error that
 * names its field. The ladder comes first, because the customers' price lists are checked against
 * it, and the customers come before any draw, because the draw fills in their price lists. Readers
 * go on after a bad value, so one pass can report several faults, and rejected values may stay in
 * the result. The result is therefore only fit for use when ReadAuctionContent returns true. The
 * pool's draw writes through the same reader, so its errors count towards the same verdict.
 */
#include "auction/AuctionContent.h"

#include <algorithm>

#include "auction/AuctionLot.h"
#include "auction/ContentReader.h"
#include "core/Money.h"

#include "platform/engine/ReflectionJson.h"

namespace sb {
namespace {

// Nine digits at most keep the id within a 32-bit integer: 999999999 still fits. An empty string
// is refused before the digit test, which would pass it.
bool IsDecimalId(const std::string& s) {
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void ReadLadder(ContentReader& r, const Json& auction, AuctionContent& out) {
    const Json* ladder = r.Find(auction, "BidingAmount", "BidingAmount");
    if (!ladder) return;
    if (!ladder->is_array() || ladder->empty()) {
        r.Error("BidingAmount", "must be a non-empty array of amounts");
        return;
    }
    for (size_t i = 0; i < ladder->size(); ++i) {
        const std::string field = "BidingAmount[" + std::to_string(i) + "]";
        int32_t amount = 0;
        // An amount that cannot be read is left out, so the next one is compared with the last
        // amount that was read.
        if (!r.Int((*ladder)[i], field, amount)) continue;
        if (amount <= 0)
            r.Error(field, "must be a positive amount");
        else if (!out.BidingAmount.empty() && amount <= out.BidingAmount.back())
            r.Error(field, "must be greater than the amount before it (the ladder rises)");
        // A rejected amount is kept too, so that one mistake gives one error. With [10, 5, 7] only
        // the 5 is reported: 7 is compared with 5, and a customer who lists 5 still finds it on
        // the ladder.
        out.BidingAmount.push_back(amount);
    }
}

void ReadLot(ContentReader& r, const Json& auction, const Json& catalogue, AuctionContent& out) {
    const Json* lot = r.Find(auction, "lot", "lot");
    if (!lot) return;
    if (!lot->is_array() || lot->empty()) {
        r.Error("lot", "must be a non-empty array of items (the first auction's tutorial waits for a price search)");
        return;
    }
    for (size_t i = 0; i < lot->size(); ++i) {
        const std::string field = "lot[" + std::to_string(i) + "]";
        const Json& e = (*lot)[i];
        if (!e.is_object()) {
            r.Error(field, "must be an object");
            continue;
        }
        AuctionLotItem item;
        // The catalogue lookup fills in the name and value. When the id is refused they keep their
        // defaults, an empty name and 0.
        if (r.String(e, "id", field + ".id", item.id)) {
            if (!IsDecimalId(item.id))
                r.Error(field + ".id", "must be a decimal picture id");
            else if (!CatalogueItem(catalogue, item.id, item.name, item.value))
                r.Error(field + ".id", "names no item with a valid value in content/items.json: " + item.id);
        }
        // The default has to be set after the lookup has filled in the value and before the
        // optional "itemCost" replaces it.
        item.itemCost = item.value;
        if (const Json* cost = ContentReader::Optional(e, "itemCost")) {
            if (r.Int(*cost, field + ".itemCost", item.itemCost) && item.itemCost < 0)
                r.Error(field + ".itemCost", "must not be negative");
        }
        // The four numbers are copied only once the whole array has passed. A bad rect leaves the
        // default {0, 0, 96, 96} in place beside its error.
        if (const Json* rect = r.Find(e, "rect", field + ".rect")) {
            if (!rect->is_array() || rect->size() != 4 ||
                !std::all_of(rect->begin(), rect->end(), ContentReader::IsNumber))
                r.Error(field + ".rect", "must be [x, y, w, h]");
            else
                for (size_t k = 0; k < 4; ++k) item.rect[k] = static_cast<float>((*rect)[k].get<double>());
        }
        r.Position(e, "search", field + ".search", item.search);
        if (const Json* rare = ContentReader::Optional(e, "rare")) r.Bool(*rare, field + ".rare", item.rare);
        out.lot.push_back(std::move(item));
    }
}

// The customers as the scene shows them; their price lists too unless the pool draws them.
void ReadCustomers(ContentReader& r, const Json& auction, bool pricesAuthored, AuctionContent& out) {
    const Json* customers = r.Find(auction, "customers", "customers");
    if (!customers) return;
    if (!customers->is_array() || customers->empty()) {
        r.Error("customers", "must be a non-empty array of customers");
        return;
    }
    for (size_t i = 0; i < customers->size(); ++i) {
        // The index is the position in the file, not in out.customers, so an entry that is skipped
        // does not shift the female check below to another customer.
        const std::string field = "customers[" + std::to_string(i) + "]";
        const Json& e = (*customers)[i];
        if (!e.is_object()) {
            r.Error(field, "must be an object");
            continue;
        }
        AuctionCustomer c;
        r.String(e, "name", field + ".name", c.name);
        // The second customer speaks with the female voices (her label is BidAmount1). A flag of
        // the wrong type is an error like any other, never a fault of the program.
        c.female = false;
        // Stays true when the flag is absent, so a second customer without "female" is still an
        // error: false is compared with i == 1. It turns false only for a flag of the wrong type,
        // which has its own error already.
        bool typed = true;
        if (const Json* female = ContentReader::Optional(e, "female"))
            typed = r.Bool(*female, field + ".female", c.female);
        if (typed && c.female != (i == kFemaleCustomer))
            r.Error(field + ".female",
                    "must be true for the second customer only (her label BidAmount1 speaks with the female voices)");
        r.Position(e, "from", field + ".from", c.from);
        r.Position(e, "to", field + ".to", c.to);
        r.String(e, "trigger", field + ".trigger", c.trigger);
        // With a drawn lot the file's "CustomerPrice" is not looked at. The lists stay empty here
        // and DrawAuctionLot writes them.
        if (pricesAuthored) {
            if (const Json* prices = r.Find(e, "CustomerPrice", field + ".CustomerPrice")) {
                if (!prices->is_array()) {
                    r.Error(field + ".CustomerPrice", "must be an array of ladder amounts (empty: no money)");
                } else {
                    for (size_t k = 0; k < prices->size(); ++k) {
                        const std::string pf = field + ".CustomerPrice[" + std::to_string(k) + "]";
                        int32_t amount = 0;
                        if (!r.Int((*prices)[k], pf, amount)) continue;
                        // The lookup needs the ladder read beforehand. Being off the ladder is
                        // tested before being a duplicate, so an unknown amount listed twice gives
                        // the first message both times.
                        if (std::find(out.BidingAmount.begin(), out.BidingAmount.end(), amount) ==
                            out.BidingAmount.end())
                            r.Error(pf, std::to_string(amount) + " is not an amount of BidingAmount");
                        else if (std::find(c.CustomerPrice.begin(), c.CustomerPrice.end(), amount) !=
                                 c.CustomerPrice.end())
                            r.Error(pf, std::to_string(amount) + " is listed twice");
                        // The list keeps the file's order; nothing here sorts it or asks for
                        // rising amounts.
                        c.CustomerPrice.push_back(amount);
                    }
                }
            }
        }
        out.customers.push_back(std::move(c));
    }
}

}  // namespace

// Sums the catalogue values, not the appraisals in itemCost, and gives 0 for an empty lot.
// DrawAuctionLot uses it as the base for characters that go by the lot's worth.
int32_t AuctionContent::LotWorth() const {
    int32_t sum = 0;
    for (const auto& item : lot) sum = money::Add(sum, item.value);
    return sum;
}

// Leaves both outputs untouched when it returns false. ReadPool also calls it to sift the whole
// catalogue, where an entry without a valid value is passed over and not reported.
bool CatalogueItem(const Json& catalogue, const std::string& id, std::string& name, int32_t& value) {
    const Json* entry = ContentReader::Optional(catalogue, id.c_str());
    if (!entry || !entry->is_object()) return false;
    const Json* v = ContentReader::Optional(*entry, "value");
    // The value must be written as an integer: 12 passes, while 12.0 is a float to the JSON
    // library and is refused.
    if (!v || !v->is_number_integer() || v->is_number_float()) return false;
    // Signed and unsigned numbers are each compared in their own 64-bit type before the narrowing
    // below. 2147483647 passes, 2147483648 and -1 do not.
    if (v->is_number_unsigned() ? v->get<uint64_t>() > uint64_t{INT32_MAX}
                                : (v->get<int64_t>() < 0 || v->get<int64_t>() > INT32_MAX))
        return false;
    value =
        v->is_number_unsigned() ? static_cast<int32_t>(v->get<uint64_t>()) : static_cast<int32_t>(v->get<int64_t>());
    // A missing name is no failure: the caller's string stays as it was and the item still counts.
    if (const Json* n = ContentReader::Optional(*entry, "name"); n && n->is_string()) name = n->get<std::string>();
    return true;
}

bool ReadAuctionContent(const Json& auction, const Json& catalogue, const Json* lots, const AuctionVoices& voices,
                        const AuctionDraw& draw, AuctionContent& out, std::vector<ContentError>& errors) {
    // The caller's list may already hold errors, so success means that none were added, not that
    // the list is empty.
    const size_t before = errors.size();
    ContentReader r(errors);
    if (!auction.is_object()) {
        r.Error("(file)", "must be a JSON object");
        return false;
    }
    // Clears what an earlier read left, since the readers append to the lists. An auction that is
    // not an object returns before this and leaves the result alone.
    out = AuctionContent{};
    if (ContentReader::Optional(auction, "title")) r.String(auction, "title", "title", out.title);

    // A pool draws the lot, the ladder and the price lists; a file's own lot is played as written
    // until the auction is first won (or always, when there is no pool).
    const Json* pool = ContentReader::Optional(auction, "pool");
    // With a pool and an authored lot, the first play is authored and a play after a win is drawn.
    // With a pool and no authored lot, even the first play is drawn.
    const bool authored = !pool || (!draw.wonBefore && ContentReader::Optional(auction, "lot"));
    if (authored) {
        ReadLadder(r, auction, out);
        ReadLot(r, auction, catalogue, out);
    }
    ReadCustomers(r, auction, authored, out);

    r.Strings(auction, "SideBiddingPopupTextRendomChange", out.SideBiddingPopupTextRendomChange);
    r.Strings(auction, "customerPopupText", out.customerPopupText);
    r.Strings(auction, "EmpryBalanceText", out.EmpryBalanceText);
    // A phrase drawn for a turn also picks the voice clip of the same index.
    const size_t phrases = out.customerPopupText.size();
    // Equal counts are enough: 5 phrases use the indexes 0 to 4 of 5 clips. Spare clips are
    // allowed, and both voice sets must cover the same phrase list.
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
    // The draw needs the rest whole (the customers it writes price lists for); it reads the pool
    // in full before it draws anything, so a rejected pool consumes no random numbers.
    if (!authored && errors.size() == before) DrawAuctionLot(*pool, catalogue, lots, draw, out, r);
    // Also counts what the draw reported, as its reader writes into this same list.
    return errors.size() == before;
}

}  // namespace sb
