#include "platform/free_memory.h"

#include <malloc.h>

namespace quarro {

void returnFreeMemory() { malloc_trim(0); }

}  // namespace quarro
