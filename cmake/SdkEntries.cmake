# The library's entry-point names, read from the one list in library/exports/sdk_entry_list.h
# so that the export-name files never repeat it. Editing the list reconfigures the build.
set(HALVORNE_SDK_ENTRY_LIST ${CMAKE_CURRENT_LIST_DIR}/../library/exports/sdk_entry_list.h)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${HALVORNE_SDK_ENTRY_LIST})

# Sets <out_var> to the full export names ("QuarroInternal_GetVersion", ...) in list order.
function(halvorne_sdk_export_names out_var)
  file(READ ${HALVORNE_SDK_ENTRY_LIST} text)
  _halvorne_sdk_names_in("${text}" names)
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

# Sets <out_var> to the export names the application binds and forwards: the entries listed
# before the in-process ones.
function(halvorne_sdk_app_export_names out_var)
  file(READ ${HALVORNE_SDK_ENTRY_LIST} text)
  string(FIND "${text}" "#define HALVORNE_SDK_IN_PROCESS_ENTRIES" end)
  string(SUBSTRING "${text}" 0 ${end} text)
  _halvorne_sdk_names_in("${text}" names)
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()

function(_halvorne_sdk_names_in text out_var)
  string(REGEX MATCHALL "\n +X\\([A-Za-z0-9]+," entries "${text}")
  set(names)
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\n +X\\(([A-Za-z0-9]+),$" "QuarroInternal_\\1" name "${entry}")
    list(APPEND names ${name})
  endforeach()
  set(${out_var} ${names} PARENT_SCOPE)
endfunction()
