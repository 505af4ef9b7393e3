#pragma once

// The C++ types the window's QML imports besides its own module, registered by whatever shows
// the window before it loads it: the map item as RailMap in Quarro.Map 1.0, the names of the
// track view's and the train filter's choices in Quarro.View 1.0, and the backend and the updater
// as Backend and Updater in Quarro.App 1.0. Each type carries its QML name; the modules'
// declarations give the compiler and qmllint their type descriptions. The modules' generated
// registration functions are not used: a program exports every one it links on Windows, and the
// executable's export table holds only the window module's.

#include <QtQml/qqml.h>

// Generated with the window's module QuarroOrvel; its file registers the module at start-up.
void qml_register_types_QuarroOrvel();

namespace quarro {

void registerChoiceNames();
void registerApplicationObjects();

// `Map` is the map item, or a double of it where the window is tested without painting.
template <typename Map>
void registerWindowTypes() {
    // The module's static library holds its registration apart from everything a program calls;
    // this reference links it into every program that shows the window, as a plugin's would.
    volatile auto moduleRegistration = &qml_register_types_QuarroOrvel;
    Q_UNUSED(moduleRegistration);
    qmlRegisterTypesAndRevisions<Map>("Quarro.Map", 1);
    registerChoiceNames();
    registerApplicationObjects();
}

}  // namespace quarro
