#include "platform/register.h"

#include <functional>
#include <vector>

namespace platform {

// Each engine module adds its registration here, one line per module.
void RegisterPlatformComponents() {}

}  // namespace platform
