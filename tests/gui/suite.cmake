# The window's tests: the flow on Qt's offscreen platform (Qt Test), and its text helpers
# (GoogleTest). Nothing to build when the window is not built.
if(TARGET varnet_gui)
  find_package(Qt6 REQUIRED COMPONENTS Test)
  set(gui_env "QT_QPA_PLATFORM=offscreen;LC_ALL=;LANG=de_DE.UTF-8")

  add_executable(test_gui_window gui/test_frm_main.cpp gui/window_fakes.h
                 ${PROJECT_SOURCE_DIR}/gui/resources/varnet.qrc)
  set_target_properties(test_gui_window PROPERTIES AUTOMOC ON AUTORCC ON)
  target_include_directories(test_gui_window PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(test_gui_window PRIVATE varnet_gui varnet_version Qt6::Test)
  add_test(NAME gui_window COMMAND test_gui_window)
  set_tests_properties(gui_window PROPERTIES ENVIRONMENT "${gui_env}")

  add_executable(test_gui gui/test_bill_summary.cpp)
  target_link_libraries(test_gui PRIVATE varnet_gui varnet_test_main GTest::gtest)
  gtest_discover_tests(test_gui DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "${gui_env}")

  # The window with the real readers and report, once the program itself is built.
  if(TARGET varnet_gui_converter)
    add_executable(test_gui_end_to_end gui/test_window_end_to_end.cpp)
    set_target_properties(test_gui_end_to_end PROPERTIES AUTOMOC ON)
    target_include_directories(test_gui_end_to_end PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_definitions(test_gui_end_to_end PRIVATE
      VARNET_FIXTURE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/fixtures/gui")
    target_link_libraries(test_gui_end_to_end PRIVATE varnet_gui varnet_gui_converter Qt6::Test)
    add_test(NAME gui_end_to_end COMMAND test_gui_end_to_end)
    set_tests_properties(gui_end_to_end PROPERTIES ENVIRONMENT "${gui_env}")
  endif()
endif()
