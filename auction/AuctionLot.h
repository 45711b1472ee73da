// The lot of an auction drawn from its pool: the kind of lot (plain, trap, rare find...), its size,
// its items from the pool's tiers with their appraisals, the bid ladder that follows from its size,
// and each customer's price list from a character drawn for the lot. Every draw comes from the
// run's seeded random numbers, in a fixed order, so a playthrough repeats from its seed.
#pragma once
#include "auction/AuctionContent.h"
#include "auction/ContentReader.h"

namespace sb {

// Reads `pool` (an auction's "pool") and the shared `lots` settings whole and, when both hold,
// draws into `out`: its lot, BidingAmount, lotKind and the customers' CustomerPrice. Errors name
// "pool.<field>" or "(Lots.json) <field>"; nothing is drawn when there is one.
void DrawAuctionLot(const Json& pool, const Json& catalogue, const Json* lots, const AuctionDraw& draw,
                    AuctionContent& out, ContentReader& r);

}  // namespace sb
