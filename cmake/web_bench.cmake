# What the game costs on its web page in headless Chromium (bench_web): it serves the page that
# tools/web builds, with the browser test's small server. After sdl.cmake, so that it can run
# the window benchmark for comparison.
add_executable(bench_web bench/web_bench.cpp tests/web/test_server.cpp)
target_include_directories(bench_web PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_web PRIVATE KROLY_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
find_package(Threads REQUIRED)
target_link_libraries(bench_web PRIVATE Threads::Threads)
if(TARGET bench_window)
  target_compile_definitions(bench_web PRIVATE KROLY_BENCH_WINDOW="$<TARGET_FILE:bench_window>")
  add_dependencies(bench_web bench_window)
endif()
# Builds the page first; not part of `bench`, as it needs Emscripten and Chromium.
add_custom_target(bench_web_run
  COMMAND ${CMAKE_SOURCE_DIR}/tools/web
  COMMAND bench_web
  DEPENDS bench_web USES_TERMINAL)
