#include "analytics/RemoteAdSwitches.h"

namespace sb {

RemoteAdSwitches* RemoteAdSwitches::instance = nullptr;

}  // namespace sb
