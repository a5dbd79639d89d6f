# The console tests run the real program too, so they get its path and build it first.
varnet_add_test_suite(console varnet_console varnet_readers varnet_model varnet_version)
target_compile_definitions(test_console PRIVATE VARNET_TEMBRIX="$<TARGET_FILE:tembrix>")
add_dependencies(test_console tembrix)
