# The serpent's drawing cost. `cmake --build build --target bench_serpent_run` runs it.
add_executable(bench_serpent bench/serpent_bench.cpp)
target_include_directories(bench_serpent PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bench_serpent PRIVATE kroly_game kroly_hosts)
target_compile_definitions(bench_serpent PRIVATE KROLY_DATA_DIR="${CMAKE_SOURCE_DIR}/assets")
add_custom_target(bench_serpent_run COMMAND bench_serpent DEPENDS bench_serpent USES_TERMINAL)
