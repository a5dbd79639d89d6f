# The bid's tests read forms filled in real engines and run the real program, so they get
# its path and build it first.
if(TARGET varnet_bid)
  varnet_add_test_suite(bid varnet_bid varnet_report varnet_readers varnet_pdf varnet_platform)
  target_compile_definitions(test_bid PRIVATE VARNET_TEMBRIX="$<TARGET_FILE:tembrix>")
  target_link_libraries(test_bid PRIVATE varnet_qpdf)
  add_dependencies(test_bid tembrix)
endif()
