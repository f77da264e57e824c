# The living playfield's benchmark: CPU time per virtual second of play, and the timer
# interrupt's share of it. `cmake --build build --target bench_living_run` runs it.
add_executable(bench_living bench/living_bench.cpp)
target_include_directories(bench_living PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(bench_living PRIVATE kroly_game kroly_hosts)
target_compile_definitions(bench_living PRIVATE KROLY_DATA_DIR="${CMAKE_SOURCE_DIR}/assets")
add_custom_target(bench_living_run COMMAND bench_living DEPENDS bench_living USES_TERMINAL)
