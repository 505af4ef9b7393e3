#pragma once
// The simulator as a child process: started with arguments, its READY line awaited, its memory
// read, and stopped with a signal.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace brannock::testing {

class SimProcess {
 public:
  explicit SimProcess(const std::vector<std::string>& arguments);
  ~SimProcess();
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  pid_t pid() const { return pid_; }

  // The first line on standard output, or nothing when the process ended (or gave no line
  // within a generous guard against hangs).
  std::optional<std::string> firstLine();

  // All or nothing, like the game reader's own read.
  bool read(std::uint64_t address, void* destination, std::size_t size) const;
  template <class T>
  std::optional<T> read(std::uint64_t address) const {
    T value{};
    if (!read(address, &value, sizeof value)) return std::nullopt;
    return value;
  }

  // Sends the signal and waits for the end; answers the exit code, or nothing when the process
  // did not exit normally.
  std::optional<int> stop(int signal);
  // Waits for the end without sending anything.
  std::optional<int> wait();

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  bool ended_ = false;
};

}  // namespace brannock::testing
