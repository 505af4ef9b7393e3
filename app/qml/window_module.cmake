# Builds the window's QML module QuarroOrvel into a target, compiled ahead of time, with its
# files under "/qt/qml/QuarroOrvel/" in the target's resources. The application and the window
# tests both call this, so the tests run the very files the application ships. Its C++ types:
# LiveFrame reads the controller's data map for the window, KeyedListModel lets its lists update
# in place.
function(quarro_add_window_module target)
  set(files
    ${PROJECT_SOURCE_DIR}/app/qml/Main.qml
    ${PROJECT_SOURCE_DIR}/app/qml/HeaderRow.qml
    ${PROJECT_SOURCE_DIR}/app/qml/CounterRow.qml
    ${PROJECT_SOURCE_DIR}/app/qml/CounterCard.qml
    ${PROJECT_SOURCE_DIR}/app/qml/TrainColumn.qml
    ${PROJECT_SOURCE_DIR}/app/qml/TrainList.qml
    ${PROJECT_SOURCE_DIR}/app/qml/TrainCard.qml
    ${PROJECT_SOURCE_DIR}/app/qml/SynopticColumn.qml
    ${PROJECT_SOURCE_DIR}/app/qml/TrackBoard.qml
    ${PROJECT_SOURCE_DIR}/app/qml/SegmentCard.qml
    ${PROJECT_SOURCE_DIR}/app/qml/SegmentRail.qml
    ${PROJECT_SOURCE_DIR}/app/qml/SignalSymbol.qml
    ${PROJECT_SOURCE_DIR}/app/qml/TrainMarker.qml
    ${PROJECT_SOURCE_DIR}/app/qml/LegendLabel.qml
    ${PROJECT_SOURCE_DIR}/app/qml/Choice.qml
    ${PROJECT_SOURCE_DIR}/app/qml/ChoiceList.qml
    ${PROJECT_SOURCE_DIR}/app/qml/ListScrollBar.qml
    ${PROJECT_SOURCE_DIR}/app/qml/PlainToolTip.qml
    ${PROJECT_SOURCE_DIR}/app/qml/StatusRow.qml
    ${PROJECT_SOURCE_DIR}/app/qml/Panel.qml
    ${PROJECT_SOURCE_DIR}/app/qml/CandidateList.qml
    ${PROJECT_SOURCE_DIR}/app/qml/Style.qml
    ${PROJECT_SOURCE_DIR}/app/qml/TrainFilter.js)
  foreach(file IN LISTS files)
    get_filename_component(name ${file} NAME)
    set_source_files_properties(${file} PROPERTIES QT_RESOURCE_ALIAS ${name})
  endforeach()
  # Every colour, type size and fixed dimension of the window, one object for all its files.
  set_source_files_properties(${PROJECT_SOURCE_DIR}/app/qml/Style.qml PROPERTIES
    QT_QML_SINGLETON_TYPE TRUE)
  # The module's type registration is generated through moc's metatype output. The window also
  # imports Quarro.View, the names of the view scope's and the train filter's choices, and
  # Quarro.Map, whose RailMap is the program's own (window_types.h).
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  target_link_libraries(${target} PRIVATE quarro_view_names)
  qt_add_qml_module(${target}
    URI QuarroOrvel
    VERSION 254.0
    RESOURCE_PREFIX /qt/qml
    OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml/QuarroOrvel
    # Where the module's compiler and lint target find the module they check and the modules it
    # imports; a program's own Quarro.Map, if it has one, beside its module comes first.
    IMPORT_PATH ${CMAKE_CURRENT_BINARY_DIR}/${target}_qml ${CMAKE_BINARY_DIR}/qml
    DEPENDENCIES QtQuick
    QML_FILES ${files}
    SOURCES
      ${PROJECT_SOURCE_DIR}/app/qml/keyed_list_model.cpp
      ${PROJECT_SOURCE_DIR}/app/qml/keyed_list_model.h
      ${PROJECT_SOURCE_DIR}/app/qml/live_frame.cpp
      ${PROJECT_SOURCE_DIR}/app/qml/live_frame.h
      ${PROJECT_SOURCE_DIR}/app/qml/train_filter.cpp
      ${PROJECT_SOURCE_DIR}/app/qml/train_filter.h
      ${PROJECT_SOURCE_DIR}/app/qml/window_types.cpp
      ${PROJECT_SOURCE_DIR}/app/qml/window_types.h)
  quarro_qml_type_headers(${target} ${PROJECT_SOURCE_DIR}/app/qml)
  # Qt's generated loader of the compiled QML keeps its units in a Q_GLOBAL_STATIC, whose
  # destructor (run at exit) orders its stores with a standalone std::atomic_thread_fence. GCC
  # warns under -fsanitize=thread that ThreadSanitizer does not model such a fence, and our
  # -Werror would make that an error. The warning stays, as a warning, for this one generated
  # file: the fence is Qt's, cannot be changed here, and orders nothing that our code touches.
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_property(SOURCE ${binary_dir}/.rcc/qmlcache/${target}_qmlcache_loader.cpp
    TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
    $<$<CXX_COMPILER_ID:GNU>:-Wno-error=tsan>)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/app)
endfunction()
