// A customer's speech popup and the ladder amounts that customer is still willing to take. An
// empty list means the customer has no money left; amounts leave every list as they are taken.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

namespace sb {

class CustomerBidPopup final : public Component {
    SB_COMPONENT(CustomerBidPopup)
public:
    std::vector<int32_t> CustomerPrice;

    void Reflect(Reflector& r) override { r.Field("CustomerPrice", CustomerPrice); }
};

}  // namespace sb
