#include "window_types.h"

#include "train_choice.h"
#include "view_scope.h"

namespace quarro {

void registerChoiceNames() {
    qmlRegisterNamespaceAndRevisions(&view_scope::staticMetaObject, "Quarro.View", 1);
    qmlRegisterNamespaceAndRevisions(&train_choice::staticMetaObject, "Quarro.View", 1);
}

}  // namespace quarro
