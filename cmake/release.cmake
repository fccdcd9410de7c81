# What the shipped program carries beside its code (icon, version information)
# and the release package: cmake --build <tree> --target package makes
# capture-<version>-win64.zip with the program and its user guide.
configure_file(${PROJECT_SOURCE_DIR}/assets/version.rc.in ${PROJECT_BINARY_DIR}/version.rc @ONLY)
target_sources(capture PRIVATE ${PROJECT_SOURCE_DIR}/assets/icon.rc ${PROJECT_BINARY_DIR}/version.rc)

install(TARGETS capture RUNTIME DESTINATION .)
# A .txt file opens with a double-click on any Windows; the text is Markdown.
install(FILES ${PROJECT_SOURCE_DIR}/docs/user-guide.md DESTINATION . RENAME user-guide.txt)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME capture)
set(CPACK_PACKAGE_VENDOR "the capture developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Region screen capture")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME capture-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
