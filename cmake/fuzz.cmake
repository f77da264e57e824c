# Fuzz targets for every file loader, the script reader and the input path (libFuzzer, clang
# only). Configure a build of its own with -DCMAKE_CXX_COMPILER=clang++ -DKROLY_FUZZ=ON; the
# target `fuzzers` builds them all, tools/fuzz runs them.
option(KROLY_FUZZ "Build the fuzz targets (clang only)" OFF)
if(NOT KROLY_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "KROLY_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++).")
endif()

# The libraries carry the coverage hooks and the sanitizers; whatever links them gets the
# sanitizer run-times. Undefined behaviour ends the run so that the fuzzer sees it.
set(kroly_fuzz_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=undefined)
foreach(lib ${kroly_floors_below} kroly_hosts)
  target_compile_options(${lib} PRIVATE -fsanitize=fuzzer-no-link ${kroly_fuzz_sanitizers}
                                        -fno-omit-frame-pointer)
  target_link_options(${lib} INTERFACE ${kroly_fuzz_sanitizers})
endforeach()

set(kroly_fuzzers)
foreach(name script png sprites files scores help input)
  add_executable(fuzz_${name} fuzz/${name}_fuzz.cpp)
  target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer ${kroly_fuzz_sanitizers}
                                              -fno-omit-frame-pointer)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${name} PRIVATE kroly_game kroly_hosts)
  list(APPEND kroly_fuzzers fuzz_${name})
endforeach()
add_custom_target(fuzzers DEPENDS ${kroly_fuzzers})
