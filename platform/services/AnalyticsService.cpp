/*
 * Maps analytics enum values to string literals, which callers may keep but must not free.
 */
#include "platform/services/AnalyticsService.h"

namespace sb {

const char* ToString(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Started:
            return "Started";
        case ProgressionStatus::Completed:
            return "Completed";
        case ProgressionStatus::Failed:
            return "Failed";
    }
    // Reached only by a value outside the enumerators, such as a cast 3; the result is never null.
    return "Started";
}

const char* ToString(AdType type) {
    switch (type) {
        case AdType::Interstitial:
            return "Interstitial";
        case AdType::Reward:
            return "Reward";
        case AdType::Banner:
            return "Banner";
    }
    // Likewise, an out-of-range type is reported as an interstitial.
    return "Interstitial";
}

}  // namespace sb
