varnet_add_test_suite(platform varnet_platform)
# A program that only prepares its heap and says what it then finds, for the test of the
# second start with huge pages.
if(UNIX)
  add_executable(heap_probe ${CMAKE_CURRENT_SOURCE_DIR}/platform/probe/heap_probe.cpp)
  target_link_libraries(heap_probe PRIVATE varnet_platform)
  target_compile_definitions(test_platform PRIVATE
    VARNET_HEAP_PROBE="$<TARGET_FILE:heap_probe>")
  add_dependencies(test_platform heap_probe)
endif()
