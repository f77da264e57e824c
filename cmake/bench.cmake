# Benchmarks print figures; `cmake --build build --target bench` runs them.
add_executable(bench_headless bench/headless_bench.cpp)
target_link_libraries(bench_headless PRIVATE kroly_hosts)
target_compile_definitions(bench_headless PRIVATE KROLY_BINARY="$<TARGET_FILE:kroly>")
add_dependencies(bench_headless kroly)
add_custom_target(bench COMMAND bench_headless DEPENDS bench_headless USES_TERMINAL)
