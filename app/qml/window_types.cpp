#include "qml/window_types.h"

#include "qml/app_objects.h"
#include "qml/train_choice.h"
#include "pipeline/view_scope.h"

namespace quarro {

void registerChoiceNames() {
    qmlRegisterNamespaceAndRevisions(&view_scope::staticMetaObject, "Quarro.View", 1);
    qmlRegisterNamespaceAndRevisions(&train_choice::staticMetaObject, "Quarro.View", 1);
}

void registerApplicationObjects() {
    qmlRegisterTypesAndRevisions<app_objects::BackendType, app_objects::UpdaterType>("Quarro.App",
                                                                                     1);
}

}  // namespace quarro
