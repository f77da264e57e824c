# The window host: SDL2 for the window, the sound device, the keyboard and the mouse.
find_package(SDL2 CONFIG QUIET)
if(NOT TARGET SDL2::SDL2)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(SDL2 IMPORTED_TARGET sdl2)
    if(TARGET PkgConfig::SDL2)
      add_library(SDL2::SDL2 ALIAS PkgConfig::SDL2)
    endif()
  endif()
endif()
if(NOT TARGET SDL2::SDL2)
  message(FATAL_ERROR "SDL2 is missing: install the Debian package libsdl2-dev "
                      "(tools/setup.sh does).")
endif()

file(GLOB KROLY_SDL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/sdl/*.cpp)
add_library(kroly_sdl STATIC ${KROLY_SDL_SOURCES})
target_link_libraries(kroly_sdl PUBLIC kroly_hosts kroly_platform SDL2::SDL2)

# What the game costs in a real window: it starts its own virtual X servers.
add_executable(bench_window bench/window_bench.cpp)
target_include_directories(bench_window PRIVATE ${CMAKE_SOURCE_DIR})
target_compile_definitions(bench_window PRIVATE KROLY_BINARY="$<TARGET_FILE:kroly>"
                                                KROLY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                KROLY_DATA_DIR="${CMAKE_BINARY_DIR}/data")
add_dependencies(bench_window kroly assets)
add_custom_target(bench_window_run COMMAND bench_window DEPENDS bench_window USES_TERMINAL)
# How late the host wakes up against virtual time, with a test picture.
add_executable(bench_window_wake bench/window_wake_bench.cpp)
target_link_libraries(bench_window_wake PRIVATE kroly_sdl)
add_custom_target(bench_window_wake_run
  COMMAND xvfb-run -a -s "-screen 0 1600x1200x24" $<TARGET_FILE:bench_window_wake>
  DEPENDS bench_window_wake USES_TERMINAL)
if(TARGET bench)
  add_dependencies(bench bench_window_run bench_window_wake_run)
endif()

# The window tests (tests/window) are made further down the top-level file; link them with the
# window host once they exist.
function(kroly_link_window_tests)
  if(TARGET window_tests)
    target_link_libraries(window_tests PRIVATE kroly_sdl)
  endif()
endfunction()
cmake_language(DEFER CALL kroly_link_window_tests)
