# The game on a web page (tools/web): the game's floors and the web host, compiled to
# WebAssembly, and the folder site/ that any static web server can serve.
# Compiled as a few large files: Emscripten's compiler starts slowly, and a page is built whole.
set_target_properties(${kroly_floors_below} kroly_hosts PROPERTIES UNITY_BUILD ON)

# The page's program sits on top with the native one's (app/): it alone makes the Game; the
# web host below it only knows the PC.
file(GLOB KROLY_WEB_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/web/*.cpp)
add_executable(kroly_web ${KROLY_WEB_SOURCES} ${CMAKE_SOURCE_DIR}/app/web/main.cpp)
target_include_directories(kroly_web PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(kroly_web PRIVATE kroly_game kroly_hosts)

set(KROLY_SITE ${CMAKE_BINARY_DIR}/site)
set_target_properties(kroly_web PROPERTIES OUTPUT_NAME kroly-engine SUFFIX .js
                                           RUNTIME_OUTPUT_DIRECTORY ${KROLY_SITE})
# The game's loops wait inside Advance, which yields to the browser: Asyncify unwinds and
# rewinds the stack around each wait. The page script owns the module and its file system;
# IndexedDB keeps the high scores.
target_link_options(kroly_web PRIVATE
  -fexceptions
  -sASYNCIFY=1
  -sASYNCIFY_STACK_SIZE=65536
  -sMODULARIZE=1
  -sEXPORT_NAME=createKrolyEngine
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sFORCE_FILESYSTEM=1
  "-sEXPORTED_FUNCTIONS=['_main','_kroly_run']"
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall']"
  -lidbfs.js)

# Emscripten's optimizer runs on node and needs Debian's node modules when another node comes
# first on the PATH.
if(IS_DIRECTORY /usr/share/nodejs)
  set_target_properties(kroly_web PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
endif()

set(kroly_page_files index.html kroly.js kroly.css)
set(kroly_data_files kroly_fg.ld howplay1.kry howplay2.kry)
set(kroly_site_outputs)
foreach(file ${kroly_page_files})
  add_custom_command(
    OUTPUT ${KROLY_SITE}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/hosts/web/page/${file} ${KROLY_SITE}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/hosts/web/page/${file})
  list(APPEND kroly_site_outputs ${KROLY_SITE}/${file})
endforeach()
foreach(file ${kroly_data_files})
  add_custom_command(
    OUTPUT ${KROLY_SITE}/data/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/${file} ${KROLY_SITE}/data/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/${file})
  list(APPEND kroly_site_outputs ${KROLY_SITE}/data/${file})
endforeach()
add_custom_target(site ALL DEPENDS kroly_web ${kroly_site_outputs})
