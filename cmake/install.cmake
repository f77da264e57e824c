# What `cmake --install` puts on a player's machine, and the Debian package made of it. The
# program finds its data relative to itself, so the installed tree can live under any prefix.
include(GNUInstallDirs)

set(KROLY_INSTALL_DATA ${CMAKE_INSTALL_DATADIR}/kroly)
# The game has no home on the web yet: set both once it has one. AppStream wants a reverse-DNS id
# and a web address for its screenshot.
set(KROLY_APP_ID "invalid.kroly.kroly" CACHE STRING "AppStream id and desktop file name of the game")
set(KROLY_HOME_URL "https://kroly.invalid/" CACHE STRING "The game's home page, ending in /")

file(RELATIVE_PATH kroly_data_from_program ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${KROLY_INSTALL_DATA})

set(KROLY_PACKAGING ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${KROLY_PACKAGING}/screenshots)
configure_file(packaging/kroly.desktop.in ${KROLY_PACKAGING}/${KROLY_APP_ID}.desktop @ONLY)
configure_file(packaging/kroly.metainfo.xml.in ${KROLY_PACKAGING}/${KROLY_APP_ID}.metainfo.xml
               @ONLY)
configure_file(packaging/kroly.6.in ${KROLY_PACKAGING}/kroly.6 @ONLY)

# The icons: the serpent's head, every pixel a square block.
set(KROLY_ICON_SIZES 16 32 48 64 128 256)
add_executable(iconpaint tools/iconpaint.cpp)
target_link_libraries(iconpaint PRIVATE kroly_game kroly_hosts)
set(kroly_icons)
foreach(size ${KROLY_ICON_SIZES})
  list(APPEND kroly_icons ${KROLY_PACKAGING}/icons/${size}/kroly.png)
endforeach()
add_custom_command(
  OUTPUT ${kroly_icons}
  COMMAND iconpaint ${KROLY_PACKAGING}/icons ${KROLY_ICON_SIZES}
  DEPENDS iconpaint
  COMMENT "Painting the icons")

# The screenshot: the real program, headless, a few steps into the first level.
add_custom_command(
  OUTPUT ${KROLY_PACKAGING}/screenshots/level1.png
  COMMAND kroly --headless --dir . --data ${KROLY_DATA_DIR}
          --script ${CMAKE_SOURCE_DIR}/packaging/screenshot.script
  WORKING_DIRECTORY ${KROLY_PACKAGING}/screenshots
  DEPENDS kroly assets ${CMAKE_SOURCE_DIR}/packaging/screenshot.script
  COMMENT "Taking the screenshot")
add_custom_target(packaging ALL DEPENDS ${kroly_icons} ${KROLY_PACKAGING}/screenshots/level1.png)

function(kroly_install_program)
  target_compile_definitions(kroly PRIVATE KROLY_VERSION="${PROJECT_VERSION}"
                                           KROLY_DATA_FROM_PROGRAM="${kroly_data_from_program}")
  install(TARGETS kroly RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The install and package tests install this build; they need it whole.
  foreach(tests install_tests package_tests)
    if(TARGET ${tests})
      target_compile_definitions(${tests} PRIVATE KROLY_CMAKE="${CMAKE_COMMAND}"
                                 KROLY_CPACK="${CMAKE_CPACK_COMMAND}" KROLY_APP_ID="${KROLY_APP_ID}"
                                 KROLY_VERSION_TEXT="${PROJECT_VERSION}")
      add_dependencies(${tests} assets packaging)
    endif()
  endforeach()
  # The player's directories and the window's settings are the program's own, not a floor's.
  foreach(tests install_tests)
    if(TARGET ${tests})
      target_sources(${tests} PRIVATE ${CMAKE_SOURCE_DIR}/app/places.cpp
                                      ${CMAKE_SOURCE_DIR}/app/window_settings.cpp)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL kroly_install_program)

# An installed game finds its own files there when the game directory lacks them.
install(FILES ${kroly_asset_outputs} DESTINATION ${KROLY_INSTALL_DATA})
install(FILES ${KROLY_PACKAGING}/${KROLY_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KROLY_PACKAGING}/${KROLY_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KROLY_PACKAGING}/kroly.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${KROLY_PACKAGING}/screenshots/level1.png DESTINATION ${KROLY_INSTALL_DATA}/screenshots)
foreach(size ${KROLY_ICON_SIZES})
  install(FILES ${KROLY_PACKAGING}/icons/${size}/kroly.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The Debian package: `cpack -G DEB` in a build tree (tools/package makes one of the game alone).
# It holds what `cmake --install` installs, the program stripped, and no test program.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kroly)
set(CPACK_PACKAGE_VENDOR kroly)
set(CPACK_PACKAGE_CONTACT "kroly <kroly@kroly.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "serpent action game from the DOS PC")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "A serpent action game that first ran on DOS PCs, re-made to run natively on Linux exactly "
    "as it played then: ten levels, the PC-speaker sounds, the help viewer and the high-score "
    "lists, in the same files as the DOS game wrote.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the program links (SDL2, zlib, the C++ runtime), found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

# The package on a clean Debian 12 (tools/check-clean-install): it needs root and downloads about
# 50 MB the first time, so it is a test only when asked for with -DKROLY_CHECK_CLEAN_INSTALL=ON
# (then `ctest -L clean_install`).
option(KROLY_CHECK_CLEAN_INSTALL "Test the Debian package on a clean Debian 12 (root, network)" OFF)
if(KROLY_CHECK_CLEAN_INSTALL)
  add_test(NAME clean_install COMMAND ${CMAKE_SOURCE_DIR}/tools/check-clean-install)
  set_tests_properties(clean_install PROPERTIES LABELS "clean_install;package" TIMEOUT 3600
                                                RUN_SERIAL TRUE)
endif()
