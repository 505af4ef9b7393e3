#include "window_types.h"

#include "train_filter.h"
#include "view_scope.h"

namespace quarro {

void registerChoiceNames() {
    qmlRegisterUncreatableMetaObject(view_scope::staticMetaObject, "Quarro.View", 1, 0, "ViewScope",
                                     QStringLiteral("ViewScope holds names only"));
    qmlRegisterUncreatableMetaObject(train_choice::staticMetaObject, "Quarro.View", 1, 0,
                                     "TrainChoice", QStringLiteral("TrainChoice holds names only"));
}

}  // namespace quarro
