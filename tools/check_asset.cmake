# Fails the build when a committed asset differs from the one built from its source.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT} ${COMMITTED}
                RESULT_VARIABLE differs)
if(differs)
  message(FATAL_ERROR "${COMMITTED} does not match its source (built: ${BUILT}). "
                      "Rebuild it with the target update_assets and commit it.")
endif()
