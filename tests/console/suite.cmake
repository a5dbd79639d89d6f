# The console tests run the real program too, so they need its path; both wait until the
# program can be linked.
if(TARGET tembrix)
  varnet_add_test_suite(console varnet_console)
  if(TARGET test_console)
    target_compile_definitions(test_console PRIVATE VARNET_TEMBRIX="$<TARGET_FILE:tembrix>")
    add_dependencies(test_console tembrix)
  endif()
endif()
