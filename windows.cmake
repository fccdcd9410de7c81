# Windows tree: the runtime, the program and its tests. Built with mingw-w64
# (cross or native) or MSVC.
enable_language(RC)

add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
if(MSVC)
  add_compile_options(/utf-8 /W4)
  add_link_options(/MANIFEST:NO)  # the manifest comes from the resource script
else()
  add_compile_options(-Wall -Wextra)
  # One executable, no DLL beside it but the system's own.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()

add_core_library(capture_core)

add_library(capture_runtime STATIC
  runtime/clock.cpp
  runtime/covering_font.cpp
  runtime/failure.cpp
  runtime/file_replace.cpp
  runtime/hotkeys.cpp
  runtime/loop.cpp
  runtime/memory.cpp
  runtime/menu.cpp
  runtime/overlay.cpp
  runtime/painting.cpp
  runtime/png_encoder.cpp
  runtime/program.cpp
  runtime/save_dialog.cpp
  runtime/scaled_board.cpp
  runtime/screen.cpp
  runtime/screen_picture.cpp
  runtime/single_instance.cpp
  runtime/special_folders.cpp
  runtime/stay_on_top.cpp
  runtime/template_check.cpp
  runtime/text_coverage.cpp
  runtime/text_field.cpp
  runtime/trans_label.cpp
  runtime/typed_text.cpp
  runtime/units.cpp
  runtime/window.cpp
  runtime/window_walk.cpp)
# The screen's picture is taken first: the libraries that only later steps use
# (the save dialog, the desktop folder, OLE and the clipboard picture) are
# loaded on the first call into them, not before the program's first line.
# The PNG encoder is reached through OLE alone.
set(LATER_DLLS shell32 comdlg32 ole32 oleaut32 comctl32)
set(LATER_LIBS ${LATER_DLLS})
if(MSVC)
  foreach(dll ${LATER_DLLS})
    target_link_options(capture_runtime INTERFACE /DELAYLOAD:${dll}.dll)
  endforeach()
  list(APPEND LATER_LIBS delayimp)
elseif(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  # lld lays the import address tables out read-only, and the delay-load
  # thunks of GNU dlltool write into them on the first call: the clang tree,
  # which is there to check the code with a second compiler, imports them
  # the plain way.
else()
  include(cmake/delay_imports.cmake)
  set(LATER_LIBS "")
  foreach(dll ${LATER_DLLS})
    delay_import_library(delayed ${dll})
    list(APPEND LATER_LIBS ${delayed})
    if(NOT delayed)
      list(APPEND LATER_LIBS ${dll})
    endif()
  endforeach()
endif()
target_link_libraries(capture_runtime PUBLIC capture_core user32 gdi32 ${LATER_LIBS} uuid)

# The program's own code, apart from its entry, so tests can load its windows.
add_library(capture_system STATIC
  shell/capture_window_template.cpp
  capture/capture_window.cpp
  capture/copy_hotkey.cpp
  capture/screen_freeze.cpp
  selection/capture_state.cpp
  selection/rubber_band.cpp
  selection/commands.cpp
  selection/conclude.cpp
  selection/aids.cpp
  selection/adjust.cpp
  selection/marking.cpp
  selection/offered_window.cpp
  selection/inputs.cpp
  output/clipboard.cpp
  output/cut_out.cpp
  output/default_file_path.cpp
  output/save_selection.cpp
  notice/notice_window.cpp
  notice/notice.cpp
  pin/pin_window.cpp
  pin/pin.cpp
  globals/globals.cpp)
target_link_libraries(capture_system PUBLIC capture_runtime)

set(ARTWORK_RC ${PROJECT_SOURCE_DIR}/assets/artwork.rc)
set(MANIFEST_RC ${PROJECT_SOURCE_DIR}/assets/manifest.rc)

add_executable(capture WIN32 shell/main.cpp ${ARTWORK_RC} ${MANIFEST_RC})
target_link_libraries(capture PRIVATE capture_system)

# Entry points taking UTF-16 (wWinMain, wmain) under MinGW.
function(unicode_entry target)
  if(NOT MSVC)
    target_link_options(${target} PRIVATE -municode)
  endif()
endfunction()
unicode_entry(capture)

# The start-up benchmark's floor: the same snapshot shown full screen, nothing else.
add_executable(bare_snapshot WIN32 bench/bare_snapshot.cpp)
target_link_libraries(bare_snapshot PRIVATE user32 gdi32)
unicode_entry(bare_snapshot)

# One WriteFile of as many bytes as a picture file, the floor of a save.
add_executable(write_bench bench/write_bench.cpp)
unicode_entry(write_bench)

add_executable(clipboard_bench bench/clipboard_bench.cpp)
target_link_libraries(clipboard_bench PRIVATE capture_system)
unicode_entry(clipboard_bench)

# The Linux launcher's hand-over of a copied picture: from the Windows
# clipboard into a file, which the X clipboard keeper then serves.
add_executable(clipboard_export tools/clipboard_export.cpp)
target_link_libraries(clipboard_export PRIVATE user32)
unicode_entry(clipboard_export)

# A PNG save against a BMP save, and the PNG encoder per megapixel.
add_executable(png_bench bench/png_bench.cpp)
target_link_libraries(png_bench PRIVATE capture_runtime)
unicode_entry(png_bench)

add_executable(file_bench bench/file_bench.cpp)
target_link_libraries(file_bench PRIVATE capture_runtime)
unicode_entry(file_bench)

# The walk over the windows on the screen, with wintool's windows on it.
add_executable(window_walk_bench bench/window_walk_bench.cpp)
target_link_libraries(window_walk_bench PRIVATE capture_runtime)
unicode_entry(window_walk_bench)

if(CAPTURE_TESTS)
  # The same program without its artwork: the capture window cannot be built,
  # which shows the runtime's failure report. Never shipped.
  add_executable(capture_broken_start WIN32 shell/main.cpp)
  target_link_libraries(capture_broken_start PRIVATE capture_system)
  unicode_entry(capture_broken_start)

  # The program with a screen whose picture cannot be taken.
  add_executable(capture_failed_snapshot WIN32 shell/main.cpp
    tests/tools/failing_screen_picture.cpp ${ARTWORK_RC} ${MANIFEST_RC})
  target_link_libraries(capture_failed_snapshot PRIVATE capture_system)
  unicode_entry(capture_failed_snapshot)

  add_executable(wintool tests/tools/wintool.cpp)
  target_link_libraries(wintool PRIVATE user32 gdi32 shell32 ole32)
  unicode_entry(wintool)
endif()

if(HAVE_GTEST)
  add_executable(runtime_tests
    tests/wine/runtime_test.cpp
    tests/wine/runtime_events_test.cpp
    tests/wine/several_windows_test.cpp
    tests/wine/clipboard_test.cpp
    tests/wine/save_selection_test.cpp
    tests/wine/file_replace_test.cpp
    tests/wine/save_dialog_test.cpp
    tests/wine/text_field_test.cpp
    tests/wine/trans_label_test.cpp
    tests/wine/window_walk_test.cpp
    tests/wine/runtime_environment.cpp
    ${ARTWORK_RC})
  target_link_libraries(runtime_tests PRIVATE capture_system GTest::gtest_main)
  add_test(NAME runtime_tests COMMAND runtime_tests)
endif()

# Icon, version information and the release package.
include(cmake/release.cmake)
