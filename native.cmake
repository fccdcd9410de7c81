# Native Linux tree: the portable core under sanitizers, its benchmarks, and the
# X11 tool of the end-to-end test bed.
set(SANITIZE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)

add_core_library(capture_core)
target_compile_options(capture_core PRIVATE -O2 -Wall -Wextra)

if(HAVE_GTEST)
  add_core_library(capture_core_checked)
  target_compile_options(capture_core_checked PRIVATE ${SANITIZE} -g -Wall -Wextra)
  target_link_options(capture_core_checked PUBLIC ${SANITIZE})

  add_executable(core_tests
    tests/native/picture_bytes_test.cpp
    tests/native/kept_image_test.cpp
    tests/native/selection_rectangle_test.cpp
    tests/native/default_file_path_test.cpp
    tests/native/selection_aids_test.cpp
    tests/native/window_list_test.cpp
    tests/native/selection_handles_test.cpp
    tests/native/screens_test.cpp
    tests/native/tool_bar_layout_test.cpp
    tests/native/marks_paint_test.cpp
    tests/native/marks_geometry_test.cpp
    tests/native/mark_history_test.cpp
    tests/native/colour_text_test.cpp
    tests/native/pin_view_test.cpp)
  target_compile_options(core_tests PRIVATE ${SANITIZE} -g)
  target_link_libraries(core_tests PRIVATE capture_core_checked GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(core_tests)
endif()

find_package(benchmark QUIET)
if(benchmark_FOUND)
  add_executable(core_bench bench/core_bench.cpp)
  target_compile_options(core_bench PRIVATE -O2)
  target_link_libraries(core_bench PRIVATE capture_core benchmark::benchmark)
endif()

find_package(X11 QUIET)
if(X11_FOUND AND X11_XTest_FOUND)
  add_executable(xbed tests/e2e/xbed.cpp)
  target_link_libraries(xbed PRIVATE X11::X11 X11::Xtst)
  # The start-up benchmark's outside view of the screen.
  add_executable(xprobe bench/xprobe.cpp)
  target_compile_options(xprobe PRIVATE -O2)
  target_link_libraries(xprobe PRIVATE X11::X11 X11::Xtst)
endif()
