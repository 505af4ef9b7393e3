#include "platform/free_memory.h"

#include <malloc.h>

namespace quarro {

void returnFreeMemory() { _heapmin(); }

}  // namespace quarro
