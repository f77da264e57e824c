# The golden replays are blessed anew only on purpose, for a change that means to alter the game:
# `cmake --build build --target bless_golden` rewrites their .state and .golden files.
function(kroly_golden_target)
  if(TARGET golden_tests)
    add_custom_target(bless_golden
      COMMAND ${CMAKE_COMMAND} -E env KROLY_BLESS_GOLDEN=1 $<TARGET_FILE:golden_tests>
              --gtest_filter=Sessions/*
      DEPENDS golden_tests kroly
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      COMMENT "Blessing the golden replays"
      USES_TERMINAL)
  endif()
endfunction()
cmake_language(DEFER CALL kroly_golden_target)
