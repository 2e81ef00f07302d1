# The web build (emcmake): zantiro.js and zantiro.wasm with the page's files,
# and the unit tests that need no window, run under node.
set(ZANTIRO_WEB_FLAGS
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  "-sASYNCIFY_IMPORTS=['zantiro_page_wait','zantiro_page_yield','wasi_snapshot_preview1.fd_read']"
  -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=16MB -sTOTAL_STACK=262144
  -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1
  -sDISABLE_EXCEPTION_CATCHING=1)

# The sweep's decisions two steps at a time in WebAssembly's 128-bit vectors;
# at -O2, whose code Chromium's compiler runs faster than -O3's.
target_compile_options(zantiro_geometry PRIVATE -msimd128 -O2)

add_executable(zantiro app/page_main.cpp)
target_link_libraries(zantiro PRIVATE zantiro_app)
target_link_options(zantiro PRIVATE ${ZANTIRO_WEB_FLAGS}
  -sMODULARIZE=1 -sEXPORT_NAME=createZantiro -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['FS']"
  --js-library ${CMAKE_SOURCE_DIR}/host/web/library.js)
set_target_properties(zantiro PROPERTIES SUFFIX .js
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/library.js)

foreach(file index.html page.js page.css)
  configure_file(${CMAKE_SOURCE_DIR}/host/web/${file} ${CMAKE_BINARY_DIR}/${file} COPYONLY)
endforeach()

find_program(ZANTIRO_NODE_FOR_TESTS node REQUIRED)

# The unit tests that need no window, run under node: GoogleTest built here
# from Debian's sources. Left out: the tests whose oracle or model is MPFR or
# the x87 long double or exact rationals (GMP), and those that start the
# native program, read PNG or GIF files, need a pseudo-terminal or /dev/full
# (not in emscripten's files).
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  include(GoogleTest)
  enable_testing()
  set(unit ${CMAKE_SOURCE_DIR}/tests/unit)
  add_library(zantiro_test_display STATIC ${CMAKE_SOURCE_DIR}/tests/support/headless.cpp)
  target_link_libraries(zantiro_test_display PUBLIC zantiro_host)

  set(web_left_out ${unit}/geometry_conic_fit_test.cpp
    ${unit}/base_sine_cosine_test.cpp ${unit}/base_soft_extended_test.cpp ${unit}/geometry_extended_test.cpp
    ${unit}/app_report_failure_test.cpp ${unit}/app_construction_test.cpp ${unit}/platform_terminal_test.cpp
    ${unit}/platform_screenshot_test.cpp ${unit}/platform_graphics_test.cpp
    ${unit}/platform_offscreen_run_test.cpp ${unit}/host_x11_error_test.cpp ${unit}/smoke_test.cpp
    ${unit}/host_animation_file_test.cpp ${unit}/app_thread_count_test.cpp
    ${unit}/overlay_classroom_test.cpp

    ${unit}/geometry_wide_integer_test.cpp ${unit}/report_exact_fit_test.cpp
    ${unit}/geometry_replay_rounding_test.cpp)
  file(GLOB web_geometry_tests ${unit}/geometry_*.cpp ${unit}/base_*.cpp)
  list(REMOVE_ITEM web_geometry_tests ${web_left_out})
  # Also filtered out: the report's lock between two runs (emscripten's files
  # have no flock; a page holds one run) and a title test that saves a
  # picture, which under node has no page to take it.
  set(web_unit_filter "-ReportKeyboard.AtATerminal*:ReportKeyboard.InputEndingEarlyIsReported:ReportRecord.WriteErrorIsReportedOnceAndTheRunGoesOn:CommandLine.ReportInUseByAnotherRun:ReportRecord.FileInUseIsLeftAsItIs:MouseSession.TitleGuidesEachPhase")
  file(GLOB web_unit_tests ${unit}/*.cpp)
  list(REMOVE_ITEM web_unit_tests ${web_geometry_tests} ${web_left_out})

  # The steady pass timed under node and in headless Chromium, for make
  # bench (bench/web).
  add_executable(zantiro_web_pass_timing EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/web/pass_timing.cpp)
  target_link_libraries(zantiro_web_pass_timing PRIVATE zantiro_app zantiro_test_display)
  target_link_options(zantiro_web_pass_timing PRIVATE -sENVIRONMENT=web,node -sALLOW_MEMORY_GROWTH=1
    -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 --js-library ${CMAKE_SOURCE_DIR}/host/web/library.js)
  set_target_properties(zantiro_web_pass_timing PROPERTIES SUFFIX .js)

  foreach(name geometry unit)
    add_executable(zantiro_web_${name}_tests EXCLUDE_FROM_ALL ${web_${name}_tests})
    target_compile_options(zantiro_web_${name}_tests PRIVATE -ffp-contract=off)
    target_link_libraries(zantiro_web_${name}_tests PRIVATE zantiro_app zantiro_test_display gtest gtest_main)
    target_compile_definitions(zantiro_web_${name}_tests PRIVATE ZANTIRO_BINARY="")
    target_link_options(zantiro_web_${name}_tests PRIVATE -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
      -sEXIT_RUNTIME=1 -sFORCE_FILESYSTEM=1 --js-library ${CMAKE_SOURCE_DIR}/host/web/library.js)
    set_target_properties(zantiro_web_${name}_tests PROPERTIES SUFFIX .js
      LINK_DEPENDS ${CMAKE_SOURCE_DIR}/host/web/library.js
      CROSSCOMPILING_EMULATOR "${ZANTIRO_NODE_FOR_TESTS};--no-experimental-fetch")
    gtest_discover_tests(zantiro_web_${name}_tests DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES
      TEST_FILTER "${web_${name}_filter}" PROPERTIES LABELS unit TIMEOUT 120)
  endforeach()
endif()
