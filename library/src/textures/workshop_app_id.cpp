#include "textures/workshop_app_id.h"

#include <algorithm>
#include <cstdlib>

namespace halvorne {

bool isDecimalDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string workshopAppId() {
    const char* configured = std::getenv("HALVORNE_WORKSHOP_APP_ID");
    if (configured != nullptr && isDecimalDigits(configured)) {
        return configured;
    }
    return HALVORNE_DEFAULT_WORKSHOP_APP_ID;
}

}  // namespace halvorne
