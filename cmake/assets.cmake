# The game's own pictures and help texts. Each is built from its readable source under assets/,
# checked against the committed file of the form the game loads, and put into data/ of the build
# so that the game can be pointed there. After editing a source, run the target update_assets to
# refresh the committed files.
add_executable(spritepack tools/spritepack.cpp)
add_executable(helppack tools/helppack.cpp)

set(KROLY_ASSET_SOURCES ${CMAKE_SOURCE_DIR}/assets)
set(KROLY_DATA_DIR ${CMAKE_BINARY_DIR}/data)
file(MAKE_DIRECTORY ${KROLY_DATA_DIR})

set(kroly_asset_checks)
set(kroly_asset_updates)
foreach(asset kroly_fg.ld howplay1.kry howplay2.kry)
  if(asset STREQUAL "kroly_fg.ld")
    set(tool spritepack)
    set(source ${KROLY_ASSET_SOURCES}/sprites.txt)
  else()
    set(tool helppack)
    string(REPLACE ".kry" ".txt" source_name ${asset})
    set(source ${KROLY_ASSET_SOURCES}/${source_name})
  endif()
  add_custom_command(
    OUTPUT ${KROLY_DATA_DIR}/${asset}
    COMMAND ${tool} ${source} ${KROLY_DATA_DIR}/${asset}
    DEPENDS ${tool} ${source}
    COMMENT "Building ${asset}")
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/${asset}.checked
    COMMAND ${CMAKE_COMMAND} -DBUILT=${KROLY_DATA_DIR}/${asset}
            -DCOMMITTED=${KROLY_ASSET_SOURCES}/${asset} -P ${CMAKE_SOURCE_DIR}/tools/check_asset.cmake
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/${asset}.checked
    DEPENDS ${KROLY_DATA_DIR}/${asset} ${KROLY_ASSET_SOURCES}/${asset}
    COMMENT "Checking assets/${asset} against its source")
  list(APPEND kroly_asset_checks ${CMAKE_BINARY_DIR}/${asset}.checked)
  list(APPEND kroly_asset_updates
       COMMAND ${CMAKE_COMMAND} -E copy ${KROLY_DATA_DIR}/${asset} ${KROLY_ASSET_SOURCES}/${asset})
endforeach()
add_custom_target(assets ALL DEPENDS ${kroly_asset_checks})

set(kroly_asset_outputs ${KROLY_DATA_DIR}/kroly_fg.ld ${KROLY_DATA_DIR}/howplay1.kry
                        ${KROLY_DATA_DIR}/howplay2.kry)
add_custom_target(update_assets ${kroly_asset_updates} DEPENDS ${kroly_asset_outputs}
                  COMMENT "Copying the rebuilt assets into assets/")

# Review sheets: every picture under the play palette and the title lettering, as PNG files.
add_executable(contact_sheet tools/contact_sheet.cpp)
target_link_libraries(contact_sheet PRIVATE kroly_game kroly_hosts)
add_custom_target(contact_sheets
  COMMAND contact_sheet ${KROLY_DATA_DIR}/kroly_fg.ld ${CMAKE_BINARY_DIR}/sheets
  DEPENDS ${KROLY_DATA_DIR}/kroly_fg.ld
  COMMENT "Writing the contact sheets into sheets/")
