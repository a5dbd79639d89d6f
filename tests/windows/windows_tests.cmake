# Tests of the Windows build as a whole, run by scripts/windows/test.sh.
set(VARNET_LINUX_TEMBRIX "" CACHE FILEPATH "Linux tembrix that tembrix.exe is compared with")
find_program(VARNET_MINGW_OBJDUMP NAMES x86_64-w64-mingw32-objdump objdump REQUIRED)

add_test(NAME WindowsProgram.ImportsOnlySystemDlls
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_imports.sh ${VARNET_MINGW_OBJDUMP} $<TARGET_FILE:tembrix>)

add_test(NAME WindowsProgram.ConvertsSamplesLikeLinux
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/compare_with_linux.sh $<TARGET_FILE:tembrix>
          "${VARNET_LINUX_TEMBRIX}" ${PROJECT_BINARY_DIR}/compare_with_linux)
set_tests_properties(WindowsProgram.ConvertsSamplesLikeLinux PROPERTIES
  SKIP_RETURN_CODE 77 TIMEOUT 600)
set_tests_properties(WindowsProgram.ConvertsSamplesLikeLinux PROPERTIES
  ENVIRONMENT "WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix;WINEDEBUG=-all")

add_test(NAME WindowsProgram.CarriesVersionAndManifest
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_resources.sh ${VARNET_MINGW_OBJDUMP}
          $<TARGET_FILE:tembrix> ${PROJECT_VERSION} $<$<CONFIG:Release,MinSizeRel>:stripped>)

add_test(NAME WindowsProgram.TakesLongPrefixedAndSlashedPaths
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/tembrix_paths.sh $<TARGET_FILE:tembrix>
          ${CMAKE_CURRENT_LIST_DIR}/../fixtures/console ${PROJECT_BINARY_DIR}/tembrix_paths)
set_tests_properties(WindowsProgram.TakesLongPrefixedAndSlashedPaths PROPERTIES
  TIMEOUT 600 ENVIRONMENT "WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix;WINEDEBUG=-all")

if(TARGET varnet_bid)
  add_test(NAME WindowsProgram.ReadsFilledFormsLikeLinux
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/bid_like_linux.sh $<TARGET_FILE:tembrix>
            "${VARNET_LINUX_TEMBRIX}" ${CMAKE_CURRENT_LIST_DIR}/../fixtures
            ${CMAKE_CURRENT_LIST_DIR}/../js ${PROJECT_BINARY_DIR}/bid_like_linux)
  set_tests_properties(WindowsProgram.ReadsFilledFormsLikeLinux PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 600
    ENVIRONMENT "WINEPREFIX=${PROJECT_BINARY_DIR}/wineprefix;WINEDEBUG=-all")
endif()
