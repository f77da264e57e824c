# The floors are checked by tests: a file that includes a header of a floor compiles with the
# include directories of that floor and fails with those of the floor just below it. So a file
# of a lower floor that includes a higher one (core/game.h below the rules, say) does not build.
set(kroly_seen_flags)
set(kroly_lower_floor)
foreach(floor ${KROLY_FLOORS})
  if(floor STREQUAL "core")
    set(header core/game.h)
  else()
    file(GLOB headers RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/${floor}/*.h)
    list(SORT headers)
    list(GET headers 0 header)
  endif()
  set(probe ${CMAKE_BINARY_DIR}/floor_probes/${floor}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  set(compile ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only)
  if(kroly_lower_floor)
    add_test(NAME floors.${kroly_lower_floor}_cannot_include_${floor}
             COMMAND ${compile} ${kroly_seen_flags} ${probe})
    set_tests_properties(floors.${kroly_lower_floor}_cannot_include_${floor}
                         PROPERTIES WILL_FAIL TRUE LABELS floors)
  endif()
  list(APPEND kroly_seen_flags -I${KROLY_FLOORS_DIR}/${floor})
  add_test(NAME floors.${floor}_includes_itself COMMAND ${compile} ${kroly_seen_flags} ${probe})
  set_tests_properties(floors.${floor}_includes_itself PROPERTIES LABELS floors)
  set(kroly_lower_floor ${floor})
endforeach()
