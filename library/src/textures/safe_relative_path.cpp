#include "textures/safe_relative_path.h"

#include <algorithm>
#include <string_view>

namespace halvorne {
namespace {

using Char = std::filesystem::path::value_type;
using Text = std::basic_string_view<Char>;

bool isSeparator(Char c) { return c == Char('/') || c == Char('\\'); }

bool isDotElement(Text element) {
    return !element.empty() && element.size() <= 2 &&
           element.find_first_not_of(Char('.')) == Text::npos;
}

bool isSafeElement(Text element) {
    return !isDotElement(element) && element.find(Char(':')) == Text::npos;
}

}  // namespace

bool isSafeRelativePath(const std::filesystem::path& path) {
    if (path.empty() || path.has_root_name() || path.has_root_directory()) {
        return false;
    }
    const Text text = path.native();
    if (isSeparator(text.front())) {
        return false;
    }
    auto begin = text.begin();
    while (true) {
        const auto end = std::find_if(begin, text.end(), isSeparator);
        if (!isSafeElement(Text(begin, end))) {
            return false;
        }
        if (end == text.end()) {
            return true;
        }
        begin = end + 1;
    }
}

}  // namespace halvorne
