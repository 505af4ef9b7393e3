# Qt's generated type registration of a QML module includes each type's header by its bare file
# name, so Qt puts the folder that declares the module on the include path of the whole target.
# The application's sources name their folder in every include instead: the folders that hold
# the module's type headers are given to the generated file alone. Call after qt_add_qml_module.
function(quarro_qml_type_headers target)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(include_dirs ${target} INCLUDE_DIRECTORIES)
  list(REMOVE_ITEM include_dirs ${source_dir})
  set_property(TARGET ${target} PROPERTY INCLUDE_DIRECTORIES ${include_dirs})
  get_target_property(binary_dir ${target} BINARY_DIR)
  string(TOLOWER ${target}_qmltyperegistrations.cpp registration)
  set_source_files_properties(${binary_dir}/${registration} TARGET_DIRECTORY ${target}
    PROPERTIES INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
