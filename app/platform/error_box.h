#pragma once

#include <QString>

namespace quarro {

// Shows a modal error message with a single OK button and returns once the user dismissed it.
// Needs the application object; nothing else of the application has to exist.
void showErrorBox(const QString& caption, const QString& text);

}  // namespace quarro
