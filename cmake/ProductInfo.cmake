# Who makes the programs, for the Windows version information, the packages and the licence.
# The version itself is project(VERSION …) in the top CMakeLists.txt.
set(VARNET_MAKER "Brisoll")
set(VARNET_MAINTAINER "Brisoll <info@brisoll.invalid>")
set(VARNET_COPYRIGHT_YEARS "2026")

# Windows version information for a program: varnet_add_version_info(<target> <description>)
# generates a resource script from version_info.rc.in and adds it to the target. Elsewhere it
# does nothing.
function(varnet_add_version_info target description)
  if(NOT WIN32)
    return()
  endif()
  set(VERSION_INFO_DESCRIPTION "${description}")
  get_target_property(VERSION_INFO_NAME ${target} OUTPUT_NAME)
  if(NOT VERSION_INFO_NAME)
    set(VERSION_INFO_NAME ${target})
  endif()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_info.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_info.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
