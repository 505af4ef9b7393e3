#include "sim_process.h"

#include <stdexcept>

namespace brannock::testing {

void SimProcess::awaitReady() {
    const std::optional<std::string> line = firstLine();
    if (!line || line->rfind("READY ", 0) != 0) {
        throw std::runtime_error("the simulator gave no READY line but \"" + line.value_or("") +
                                 "\"");
    }
}

}  // namespace brannock::testing
