#include "platform/lock.h"

namespace halvorne::platform {

void ExclusiveLock::lock() noexcept { mutex_.lock(); }
void ExclusiveLock::unlock() noexcept { mutex_.unlock(); }

}  // namespace halvorne::platform
