#pragma once

namespace quarro {

// Hands the heap's free pages back to the system. After a large network's session the process
// would otherwise go on holding hundreds of megabytes that it no longer uses.
void returnFreeMemory();

}  // namespace quarro
