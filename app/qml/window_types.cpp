#include "window_types.h"

#include "view_scope.h"

namespace quarro {

void registerChoiceNames() {
    qmlRegisterUncreatableMetaObject(view_scope::staticMetaObject, "Quarro.View", 1, 0, "ViewScope",
                                     QStringLiteral("ViewScope holds names only"));
}

}  // namespace quarro
