# The desktop integration of a direct install: `cmake --install` into a scratch prefix, with
# the installed build's MIME and desktop caches checked through xdg-mime. (The Debian package
# is checked by tests/packaging/check_deb.sh from scripts/test.sh: it installs system-wide.)
add_test(NAME Packaging.InstallPrefixOpensBillsWithVarnet
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_install_prefix.sh ${PROJECT_BINARY_DIR}
          ${CMAKE_CURRENT_BINARY_DIR}/install_prefix)
