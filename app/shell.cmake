# The executable QuarroOrvel: start-up, the window's compiled QML module and everything the
# window shows. It exports the library's forwarding entry points and the module's registration.
include(${CMAKE_CURRENT_SOURCE_DIR}/qml/window_module.cmake)

qt_add_executable(QuarroOrvel WIN32 main.cpp)
quarro_add_window_module(QuarroOrvel)
quarro_export_sdk_forwarders(QuarroOrvel)
target_link_libraries(QuarroOrvel PRIVATE
  quarro_pipeline
  quarro_mapview
  quarro_updater
  quarro_selftest
  quarro_app_platform
  Qt6::Gui
  Qt6::Qml
  Qt6::Quick
  Qt6::QuickControls2)
halvorne_warnings(QuarroOrvel)
# The library is looked for beside the executable only, so it is built with it.
add_dependencies(QuarroOrvel HalvorneSDK)
