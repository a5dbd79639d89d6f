# Install step: refresh the shared MIME database and the desktop entries' MIME cache under the
# install prefix, so that the desktop opens GAEB bills with Varnet. Runs only for a direct
# install; staged installs (DESTDIR) belong to packages, whose triggers do it.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(share "${CMAKE_INSTALL_PREFIX}/${VARNET_INSTALL_DATADIR}")
if(IS_ABSOLUTE "${VARNET_INSTALL_DATADIR}")
  set(share "${VARNET_INSTALL_DATADIR}")
endif()

foreach(step "update-mime-database;${share}/mime" "update-desktop-database;-q;${share}/applications")
  list(GET step 0 tool)
  list(GET step -1 folder)
  find_program(tool_path_${tool} ${tool})
  set(tool_path "${tool_path_${tool}}")
  if(NOT tool_path)
    message(WARNING "${tool} not found: ${folder} is not updated, so the desktop may not open "
                    "GAEB files with Varnet until it is run")
  else()
    message(STATUS "Updating: ${folder}")
    list(REMOVE_AT step 0)
    execute_process(COMMAND ${tool_path} ${step} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(WARNING "${tool} ${folder} failed (${result})")
    endif()
  endif()
endforeach()
