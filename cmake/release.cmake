# What the shipped program carries beside its code (icon, version information)
# and the release package: cmake --build <tree> --target package makes
# capture-<version>-win64.zip with the program, its user guide and a readme.
configure_file(${PROJECT_SOURCE_DIR}/assets/version.rc.in ${PROJECT_BINARY_DIR}/version.rc @ONLY)
target_sources(capture PRIVATE ${PROJECT_SOURCE_DIR}/assets/icon.rc ${PROJECT_BINARY_DIR}/version.rc)

install(TARGETS capture RUNTIME DESTINATION .)
# A .txt file opens with a double-click on any Windows, in Notepad: the guide
# and a readme of a few of its sections go as plain text made from
# docs/user-guide.md (UTF-8 with a byte-order mark, CRLF line ends, no
# Markdown left) by cmake/guide_to_text.py.
find_package(Python3 COMPONENTS Interpreter)
set(CAPTURE_GUIDE_TEXT ${PROJECT_BINARY_DIR}/user-guide.txt)
set(CAPTURE_README_TEXT ${PROJECT_BINARY_DIR}/readme.txt)
if(Python3_Interpreter_FOUND)
  add_custom_command(
    OUTPUT ${CAPTURE_GUIDE_TEXT} ${CAPTURE_README_TEXT}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/guide_to_text.py
            ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${CAPTURE_GUIDE_TEXT} ${CAPTURE_README_TEXT}
            ${PROJECT_VERSION}
    DEPENDS ${PROJECT_SOURCE_DIR}/docs/user-guide.md ${PROJECT_SOURCE_DIR}/cmake/guide_to_text.py
    COMMENT "Plain-text user guide and readme of the release package"
    VERBATIM)
  add_custom_target(release_texts ALL DEPENDS ${CAPTURE_GUIDE_TEXT} ${CAPTURE_README_TEXT})
  install(FILES ${CAPTURE_GUIDE_TEXT} ${CAPTURE_README_TEXT} DESTINATION .)
else()
  # The program builds without Python; only the package needs it.
  install(CODE "message(FATAL_ERROR \"the release package's user guide is made by Python 3, which was not found\")")
endif()

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME capture)
set(CPACK_PACKAGE_VENDOR "the capture developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Region screen capture")
set(CPACK_SYSTEM_NAME win64)
set(CPACK_PACKAGE_FILE_NAME capture-${PROJECT_VERSION}-${CPACK_SYSTEM_NAME})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
