#include "platform/lock.h"

#include <windows.h>

namespace halvorne::platform {

static_assert(sizeof(SRWLOCK) == sizeof(void*));

void ExclusiveLock::lock() noexcept { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&srw_)); }
void ExclusiveLock::unlock() noexcept {
    ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&srw_));
}

}  // namespace halvorne::platform
