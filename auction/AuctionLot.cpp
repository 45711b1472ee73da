/*
 * Checks an auction's pool and the shared lot settings, then draws a lot, its bidding ladder and
 * the customers' price lists from them. ReadPool resolves the JSON into a Pool in which tiers are
 * indexes and the fitting catalogue items are already gathered, and it draws no random numbers.
 * DrawAuctionLot relies on what ReadPool guarantees, such as tiers that hold items, weights that
 * do not sum to 0 and a ladder of two steps or more, and does not test these again. The order of
 * the draws matters: kind of lot, size, places of the finds, items, price lists. Adding or moving
 * a draw changes what the same seed produces.
 */
#include "auction/AuctionLot.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Random.h"

namespace sb {
namespace {

// Keeps sums of odds small enough for the 32-bit ticket in Pick: two thousand entries at this
// limit add up to 2000000000, which still fits.
constexpr int32_t kMaxOdds = 1000000;
// Lies below the 32-bit limit of 2147483647, so a clamped amount can be cast, and a rounding step
// added to it in double, without overflow.
constexpr double kMaxAmount = 1e9;

// A catalogue item whose value lies in the window of the tier that holds it.
struct Candidate {
    std::string id, name;
    int32_t value = 0;
};

// The appraisal bounds are factors on an item's value. With both at 1 the appraisal is the value
// itself, apart from rounding.
struct Tier {
    std::string name;
    std::vector<Candidate> items;
    double appraisalLow = 1, appraisalHigh = 1;
};

// The tier is an index into Pool::tiers. The weight is a likelihood in LotKind::tiers but a number
// of items in LotKind::finds.
struct Weighted {
    size_t tier = 0;
    int32_t weight = 0;
};

struct LotKind {
    std::string kind;
    int32_t odds = 0;
    std::vector<Weighted> tiers;  // the ordinary items
    std::vector<Weighted> finds;  // rare finds: `weight` items of `tier`
};

// Describes how a customer bids: `of` chooses a base amount, `upTo` times that base is the highest
// amount considered, and `take` is the chance of taking each amount up to there.
struct Character {
    std::string name;
    int32_t odds = 0;
    enum class Of { Price, Worth, Top } of = Of::Price;
    double upTo = 1, take = 1;
};

// ReadPool fills this in and the draw only reads it. The ladder holds fractions of the nominal
// worth, and `worth` is dollars per item, not per lot.
struct Pool {
    int32_t sizeLow = 0, sizeHigh = 0;
    double worth = 0;
    std::vector<double> ladder;
    int32_t round = 5;
    std::vector<Tier> tiers;
    std::vector<LotKind> lots, reentryLots;
    double reentryLadder = 1;
    // The first entry belongs to sizeLow, so a lot of n items uses slots[n - sizeLow].
    std::vector<std::vector<Vec3>> slots;  // by lot size
    float itemSize = 100;
    Vec3 searchOffset;
    std::vector<Character> characters;
};

// Returns the number of tiers when the name is unknown, which callers must test before using the
// result as an index.
size_t TierIndex(const Pool& p, const std::string& name) {
    for (size_t i = 0; i < p.tiers.size(); ++i)
        if (p.tiers[i].name == name) return i;
    return p.tiers.size();
}

// Odds of 0 are valid and mean that the entry is not picked while another has a weight above 0.
bool Odds(ContentReader& r, const Json& v, const std::string& field, int32_t& out) {
    if (!r.Int(v, field, out)) return false;
    if (out < 0 || out > kMaxOdds) {
        r.Error(field, "must be from 0 to " + std::to_string(kMaxOdds));
        return false;
    }
    return true;
}

// {"tier": weight, ...} naming tiers of the pool.
void TierWeights(ContentReader& r, const Pool& p, const Json& v, const std::string& field, std::vector<Weighted>& out) {
    if (!v.is_object()) {
        r.Error(field, "must be an object of tier names and numbers");
        return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string f = field + "." + it.key();
        Weighted w;
        w.tier = TierIndex(p, it.key());
        if (w.tier == p.tiers.size()) {
            r.Error(f, "names no tier of pool.tiers");
            continue;
        }
        if (Odds(r, *it, f, w.weight)) out.push_back(w);
    }
}

// Needs p.tiers and p.sizeLow filled in already, to resolve the tier names and to limit the finds.
// It serves both the normal kinds and those for reentry.
void ReadLots(ContentReader& r, const Pool& p, const Json& v, const std::string& field, std::vector<LotKind>& out) {
    if (!v.is_array() || v.empty()) {
        r.Error(field, "must be a non-empty array of kinds of lot");
        return;
    }
    int64_t odds = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        const std::string f = field + "[" + std::to_string(i) + "]";
        const Json& e = v[i];
        LotKind k;
        r.String(e, "kind", f + ".kind", k.kind);
        if (const Json* o = r.Find(e, "odds", f + ".odds")) Odds(r, *o, f + ".odds", k.odds);
        if (const Json* t = r.Find(e, "tiers", f + ".tiers")) TierWeights(r, p, *t, f + ".tiers", k.tiers);
        if (const Json* finds = ContentReader::Optional(e, "finds")) TierWeights(r, p, *finds, f + ".finds", k.finds);
        // Ordinary tiers need a weight above 0 even if finds could fill the smallest lot: a larger
        // lot has places left over, and Pick's index must point at a real tier.
        int64_t ordinary = 0;
        for (const auto& w : k.tiers) ordinary += w.weight;
        if (ordinary == 0) r.Error(f + ".tiers", "must give some tier a weight above 0");
        // The finds take places of their own, so they must fit into the smallest lot.
        int64_t finds = 0;
        for (const auto& w : k.finds) finds += w.weight;
        // The draw gives each find a place of its own and tries again until it hits a free one.
        // With sizes 4 to 6, five finds would keep that loop running forever in a lot of 4.
        if (finds > p.sizeLow) r.Error(f + ".finds", "holds more items than the smallest lot");
        odds += k.odds;
        out.push_back(std::move(k));
    }
    if (odds == 0) r.Error(field, "must give some kind of lot odds above 0");
}

void ReadCharacters(ContentReader& r, const Json& v, std::vector<Character>& out) {
    const std::string field = "(Lots.json) characters";
    if (!v.is_object() || v.empty()) {
        r.Error(field, "must be an object of characters");
        return;
    }
    int64_t odds = 0;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string f = field + "." + it.key();
        Character c;
        c.name = it.key();
        if (const Json* o = r.Find(*it, "odds", f + ".odds")) Odds(r, *o, f + ".odds", c.odds);
        std::string of;
        if (r.String(*it, "of", f + ".of", of)) {
            if (of == "price")
                c.of = Character::Of::Price;
            else if (of == "worth")
                c.of = Character::Of::Worth;
            else if (of == "top")
                c.of = Character::Of::Top;
            else
                r.Error(f + ".of", "must be \"price\", \"worth\" or \"top\"");
        }
        // Read as floats, as the reader's Number is given here, and widened afterwards. Both start
        // at 1, so a value that could not be read has a defined content next to its error.
        float upTo = 1, take = 1;
        if (const Json* u = r.Find(*it, "upTo", f + ".upTo"))
            if (r.Number(*u, f + ".upTo", upTo) && upTo < 0) r.Error(f + ".upTo", "must not be negative");
        if (const Json* t = r.Find(*it, "take", f + ".take"))
            if (r.Number(*t, f + ".take", take) && (take < 0 || take > 1)) r.Error(f + ".take", "must be from 0 to 1");
        c.upTo = upTo;
        c.take = take;
        odds += c.odds;
        out.push_back(std::move(c));
    }
    if (odds == 0) r.Error(field, "must give some character odds above 0");
}

// Goes on after most errors to report as many as it can, and returns true only if it added none.
// The order is fixed by what later parts use: the lot size before the finds and slots, the tiers
// before the kinds of lot.
bool ReadPool(ContentReader& r, const Json& pool, const Json& catalogue, const Json* lots, Pool& p) {
    const size_t before = r.ErrorCount();
    if (!pool.is_object()) {
        r.Error("pool", "must be an object");
        return false;
    }
    if (const Json* size = r.Find(pool, "lotSize", "pool.lotSize")) {
        double low = 0, high = 0;
        if (r.Span(*size, "pool.lotSize", 1, 64, low, high)) {
            p.sizeLow = static_cast<int32_t>(low);
            p.sizeHigh = static_cast<int32_t>(high);
            // The casts cut off fractions, so a difference shows one: 3.5 becomes 3 and is
            // refused.
            if (low != p.sizeLow || high != p.sizeHigh) r.Error("pool.lotSize", "must be whole numbers");
        }
    }
    if (const Json* w = r.Find(pool, "worth", "pool.worth")) {
        float worth = 0;
        if (r.Number(*w, "pool.worth", worth) && worth <= 0) r.Error("pool.worth", "must be above 0");
        p.worth = worth;
    }
    if (const Json* ladder = r.Find(pool, "ladder", "pool.ladder")) {
        // Two steps are the minimum because a character that goes by "price" uses the last but one
        // amount.
        if (!ladder->is_array() || ladder->size() < 2) {
            r.Error("pool.ladder", "must hold at least two rising fractions of the lot's nominal worth");
        } else {
            for (size_t i = 0; i < ladder->size(); ++i) {
                const std::string f = "pool.ladder[" + std::to_string(i) + "]";
                float v = 0;
                if (!r.Number((*ladder)[i], f, v)) continue;
                if (v <= 0 || (!p.ladder.empty() && v <= p.ladder.back()))
                    r.Error(f, "must be above 0 and above the fraction before it (the ladder rises)");
                p.ladder.push_back(v);
            }
        }
    }
    // Without the field the step stays 5. It must be at least 1, since RoundTo divides by it.
    if (const Json* round = ContentReader::Optional(pool, "round"))
        if (r.Int(*round, "pool.round", p.round) && (p.round < 1 || p.round > 100000))
            r.Error("pool.round", "must be from 1 to 100000");

    if (const Json* tiers = r.Find(pool, "tiers", "pool.tiers")) {
        if (!tiers->is_object() || tiers->empty()) {
            r.Error("pool.tiers", "must be an object of tiers");
        } else {
            for (auto it = tiers->begin(); it != tiers->end(); ++it) {
                const std::string f = "pool.tiers." + it.key();
                Tier t;
                t.name = it.key();
                double low = 0, high = 0;
                if (const Json* value = r.Find(*it, "value", f + ".value");
                    value && r.Span(*value, f + ".value", 0, INT32_MAX, low, high)) {
                    // The catalogue's items whose value lies in the tier's window, in catalogue order.
                    if (catalogue.is_object())
                        for (auto c = catalogue.begin(); c != catalogue.end(); ++c) {
                            Candidate item;
                            item.id = c.key();
                            if (!CatalogueItem(catalogue, item.id, item.name, item.value)) continue;
                            if (item.id.find_first_not_of("0123456789") != std::string::npos) continue;
                            // Both ends of the window belong to it, so with windows 0 to 50 and 50
                            // to 200 an item worth 50 is in both tiers. DrawItem compares ids
                            // across the lot, so the overlap alone does not bring the item in
                            // twice.
                            if (item.value >= low && item.value <= high) t.items.push_back(std::move(item));
                        }
                    // An empty tier must be refused here, because DrawItem has to choose one of
                    // its items.
                    if (t.items.empty()) r.Error(f + ".value", "holds no item of content/items.json");
                }
                if (const Json* a = r.Find(*it, "appraisal", f + ".appraisal"))
                    r.Span(*a, f + ".appraisal", 0, 100, t.appraisalLow, t.appraisalHigh);
                // A faulty tier is kept as well, so that kinds of lot that name it do not add a
                // misleading error about an unknown tier.
                p.tiers.push_back(std::move(t));
            }
        }
    }
    if (const Json* kinds = r.Find(pool, "lots", "pool.lots")) ReadLots(r, p, *kinds, "pool.lots", p.lots);
    // Both parts of reentry are optional. Without "ladder" the factor stays 1, and without "lots"
    // the draw falls back on the normal kinds.
    if (const Json* reentry = ContentReader::Optional(pool, "reentry")) {
        if (!reentry->is_object()) {
            r.Error("pool.reentry", "must be an object");
        } else {
            if (const Json* l = ContentReader::Optional(*reentry, "ladder")) {
                float f = 1;
                if (r.Number(*l, "pool.reentry.ladder", f) && f <= 0) r.Error("pool.reentry.ladder", "must be above 0");
                p.reentryLadder = f;
            }
            if (const Json* k = ContentReader::Optional(*reentry, "lots"))
                ReadLots(r, p, *k, "pool.reentry.lots", p.reentryLots);
        }
    }

    // Every amount the ladder can reach stays a sum that 32-bit money holds with room to spare.
    if (!p.ladder.empty() && p.worth > 0 &&
        p.ladder.back() * p.sizeHigh * p.worth * std::max(1.0, p.reentryLadder) > kMaxAmount)
        r.Error("pool.ladder", "reaches amounts above a billion dollars");

    // The shared settings: where the items of each lot size stand, and the customers' characters.
    if (!lots || !lots->is_object()) {
        r.Error("(Lots.json)", "is missing or not an object: a pool needs its lot layouts and characters");
        return false;
    }
    if (const Json* size = ContentReader::Optional(*lots, "itemSize"))
        r.Number(*size, "(Lots.json) itemSize", p.itemSize);
    if (const Json* offset = ContentReader::Optional(*lots, "searchOffset"))
        r.PositionValue(*offset, "(Lots.json) searchOffset", p.searchOffset);
    if (const Json* slots = r.Find(*lots, "slots", "(Lots.json) slots")) {
        // The test n > 0 skips the loop when the lot size could not be read and both ends are
        // still 0.
        for (int32_t n = p.sizeLow; n <= p.sizeHigh && n > 0; ++n) {
            const std::string f = "(Lots.json) slots." + std::to_string(n);
            const Json* layout = ContentReader::Optional(*slots, std::to_string(n).c_str());
            std::vector<Vec3> at;
            // The count must match exactly, since the draw takes slot i for item i without a check
            // of its own.
            if (!layout || !layout->is_array() || layout->size() != static_cast<size_t>(n)) {
                r.Error(f, "must place each of the " + std::to_string(n) + " items of a lot of that size");
            } else {
                for (size_t i = 0; i < layout->size(); ++i) {
                    Vec3 v;
                    if (r.PositionValue((*layout)[i], f + "[" + std::to_string(i) + "]", v)) at.push_back(v);
                }
            }
            // Added even when the layout is faulty, to keep the positions in step with the sizes:
            // for lots of 4 to 6 the layout of 5 is at index 1.
            p.slots.push_back(std::move(at));
        }
    }
    if (const Json* chars = r.Find(*lots, "characters", "(Lots.json) characters"))
        ReadCharacters(r, *chars, p.characters);
    return r.ErrorCount() == before;
}

// Draws a ticket below the total and walks the weights, subtracting as it goes. For {3, 0, 2} the
// tickets 0 to 2 give index 0; ticket 3 drops to 0, is not below the weight 0, and gives index 2.
// The order of the entries therefore decides what a ticket means.
size_t Pick(const std::vector<int32_t>& weights) {
    int64_t total = 0;
    for (int32_t w : weights) total += w;
    // Returns without drawing a number. For an empty list the 0 is no valid index, so callers need
    // at least one entry.
    if (total <= 0) return 0;
    int32_t ticket = Random::Range(0, static_cast<int32_t>(total));
    for (size_t i = 0; i < weights.size(); ++i) {
        if (ticket < weights[i]) return i;
        ticket -= weights[i];
    }
    return weights.size() - 1;
}

// Works for any type with an `odds` member, here LotKind and Character.
template <class T>
size_t PickOdds(const std::vector<T>& entries) {
    std::vector<int32_t> w;
    for (const auto& e : entries) w.push_back(e.odds);
    return Pick(w);
}

// Rounds to the nearest multiple of the step: with step 5, 23 gives 25 and 22 gives 20. A small
// amount can become 0, so callers set their own minimum. The clamp comes before the cast, which
// would be undefined for a double out of range.
int32_t RoundTo(double v, int32_t step) {
    const double r = std::round(v / step) * step;
    return static_cast<int32_t>(std::clamp(r, 0.0, kMaxAmount));
}

// One item of `tier`, a different one from those already in the lot while the tier has any.
AuctionLotItem DrawItem(const Tier& tier, const std::vector<AuctionLotItem>& lot) {
    // Holds the indexes of the tier's items whose id is not in the lot yet. A tier of two items
    // drawn three times repeats one on the third draw.
    std::vector<size_t> fresh;
    for (size_t i = 0; i < tier.items.size(); ++i)
        if (std::none_of(lot.begin(), lot.end(), [&](const AuctionLotItem& l) { return l.id == tier.items[i].id; }))
            fresh.push_back(i);
    // Either branch draws exactly one number, so running out of fresh items does not shift the
    // draws that follow.
    const size_t pick = fresh.empty()
                            ? static_cast<size_t>(Random::Range(0, static_cast<int32_t>(tier.items.size())))
                            : fresh[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(fresh.size())))];
    const Candidate& c = tier.items[pick];
    AuctionLotItem item;
    item.id = c.id;
    item.name = c.name;
    item.value = c.value;
    // The appraisal a search shows strays from the value as the tier says.
    const double factor = Random::Range(static_cast<float>(tier.appraisalLow), static_cast<float>(tier.appraisalHigh));
    // Values from 50 up are appraised in steps of 5, smaller ones in whole dollars: 120 at a
    // factor of 0.87 is 104.4 and becomes 105, while 30 gives 26.1 and becomes 26. The minimum of
    // 1 keeps an appraisal from being 0.
    item.itemCost = std::max(1, RoundTo(c.value * factor, c.value >= 50 ? 5 : 1));
    return item;
}

}  // namespace

// Expects out.customers to be read and out.lot to be empty, since items are appended and earlier
// ones count as taken. A rejected pool leaves `out` as it was.
void DrawAuctionLot(const Json& poolJson, const Json& catalogue, const Json* lots, const AuctionDraw& draw,
                    AuctionContent& out, ContentReader& r) {
    Pool p;
    if (!ReadPool(r, poolJson, catalogue, lots, p)) return;
    const std::vector<LotKind>& kinds = draw.wonBefore && !p.reentryLots.empty() ? p.reentryLots : p.lots;
    const LotKind& kind = kinds[PickOdds(kinds)];
    out.lotKind = kind.kind;
    // The upper end of the integer range is exclusive, hence the + 1 that lets the largest size
    // come up.
    const int32_t size = Random::Range(p.sizeLow, p.sizeHigh + 1);

    // The rare finds take places drawn among the lot's; the other places hold ordinary items.
    std::vector<int32_t> tierWeights;
    for (const auto& w : kind.tiers) tierWeights.push_back(w.weight);
    // Spelled out one entry per find: a weight of 2 for a tier puts that tier in the list twice.
    std::vector<size_t> findTiers;
    for (const auto& w : kind.finds)
        for (int32_t k = 0; k < w.weight; ++k) findTiers.push_back(w.tier);
    std::vector<int32_t> findAt;
    for (size_t k = 0; k < findTiers.size(); ++k) {
        int32_t at = 0;
        // Draws again until the place is free. This ends because ReadPool allows no more finds
        // than the smallest lot has places.
        do at = Random::Range(0, size);
        while (std::find(findAt.begin(), findAt.end(), at) != findAt.end());
        findAt.push_back(at);
    }
    const std::vector<Vec3>& slots = p.slots[static_cast<size_t>(size - p.sizeLow)];
    for (int32_t i = 0; i < size; ++i) {
        // findAt and findTiers run in parallel. With places {4, 1} and tiers {a, b}, item 1 is the
        // second find and comes from tier b.
        const auto find = std::find(findAt.begin(), findAt.end(), i);
        const bool rare = find != findAt.end();
        const size_t tier =
            rare ? findTiers[static_cast<size_t>(find - findAt.begin())] : kind.tiers[Pick(tierWeights)].tier;
        // Passing the lot so far keeps ordinary items and finds distinct from each other as long
        // as the tier has other items.
        AuctionLotItem item = DrawItem(p.tiers[tier], out.lot);
        item.rare = rare;
        const Vec3 at = slots[static_cast<size_t>(i)];
        item.rect[0] = at.x;
        item.rect[1] = at.y;
        item.rect[2] = item.rect[3] = p.itemSize;
        item.search = {at.x + p.searchOffset.x, at.y + p.searchOffset.y, 0};
        out.lot.push_back(std::move(item));
    }

    // The ladder follows what every bidder sees of the lot: how many items it holds. A unit won
    // before goes dearer, since its best was taken.
    const double nominal = size * p.worth * (draw.wonBefore ? p.reentryLadder : 1.0);
    // The ladder is rebuilt from scratch, as amounts left in it would push the new ones upwards in
    // the loop below.
    out.BidingAmount.clear();
    for (double f : p.ladder) {
        // Rounding can merge steps, so an amount that does not rise is set one step above the
        // last. With a nominal worth of 40, step 5 and fractions 0.05, 0.1 and 0.25, the amounts
        // 2, 4 and 10 round to 0, 5 and 10 and end as 5, 10 and 15.
        int32_t amount = std::max(p.round, RoundTo(f * nominal, p.round));
        if (!out.BidingAmount.empty() && amount <= out.BidingAmount.back())
            amount = static_cast<int32_t>(std::min<double>(kMaxAmount, double(out.BidingAmount.back()) + p.round));
        out.BidingAmount.push_back(amount);
    }

    // Each customer's price list from a character drawn for this lot: the ladder's amounts up to
    // a share of what the character goes by, each taken with the character's likelihood.
    const auto& ladder = out.BidingAmount;
    const size_t L = ladder.size();
    // Only valid once the items are drawn. It uses their catalogue values, so the bidding of
    // "worth" characters follows what the lot really pays, not its appraisals.
    const int32_t worth = out.LotWorth();
    for (auto& c : out.customers) {
        const Character& ch = p.characters[PickOdds(p.characters)];
        c.character = ch.name;
        // On a ladder of 100, 200, 300, 400 "top" goes by 400 and "price" by 300. With upTo at
        // 0.5, "top" considers amounts up to 200 and "price" up to 150.
        const double base = ch.of == Character::Of::Worth ? worth
                            : ch.of == Character::Of::Top ? ladder[L - 1]
                                                          : ladder[L - 2];
        const double cap = ch.upTo * base;
        c.CustomerPrice.clear();
        for (int32_t amount : ladder) {
            // Drawn for each amount, even one above the cap, so the count of random numbers used
            // does not depend on the character. A take of 1 accepts whatever the ticket is, and a
            // take of 0 accepts nothing.
            const float ticket = Random::Range(0.f, 1.f);
            if (amount <= cap && (ch.take >= 1 || ticket < ch.take)) c.CustomerPrice.push_back(amount);
        }
    }
    // An amount nobody wants goes to a customer drawn at random: a lot the player leaves alone
    // is always bid out, never called forever.
    if (!out.customers.empty())
        for (int32_t amount : ladder) {
            const bool wanted = std::any_of(out.customers.begin(), out.customers.end(), [&](const AuctionCustomer& c) {
                return std::find(c.CustomerPrice.begin(), c.CustomerPrice.end(), amount) != c.CustomerPrice.end();
            });
            if (wanted) continue;
            // The choice ignores the character's cap and likelihood, so a customer can end up with
            // an amount above what the character would consider.
            auto& list =
                out.customers[static_cast<size_t>(Random::Range(0, static_cast<int32_t>(out.customers.size())))]
                    .CustomerPrice;
            // Inserted in its sorted place, because the list was filled from the rising ladder and
            // stays in rising order.
            list.insert(std::upper_bound(list.begin(), list.end(), amount), amount);
        }
}

}  // namespace sb
