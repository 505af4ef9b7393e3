#pragma once
// A process whose first thread has ended while others run on, as a Windows game under Wine
// whose main thread calls ExitThread.

#include <cstdint>
#include <functional>
#include <vector>

namespace halvorne::test {

// Asks until the condition holds; false when it does not within a guard against hangs far
// beyond what a thread takes to start or end.
bool eventually(const std::function<bool()>& condition);

// The threads of the process whose memory can be read through their own ids.
std::vector<std::uint32_t> threadsWithMemory(std::uint32_t processId);

// Waits until the first thread of the process has ended, which shows as its memory no longer
// being readable through the process id; false as eventually() is.
bool awaitFirstThreadEnd(std::uint32_t processId);

}  // namespace halvorne::test
