#include "platform/error_box.h"

#include <windows.h>

namespace quarro {

void showErrorBox(const QString& caption, const QString& text) {
    // QString holds UTF-16, which is what the wide message box takes.
    MessageBoxW(nullptr, reinterpret_cast<LPCWSTR>(text.utf16()),
                reinterpret_cast<LPCWSTR>(caption.utf16()), MB_OK | MB_ICONERROR);
}

}  // namespace quarro
