# The game as a web page, built with emscripten (scripts/build-web.sh configures it with emcmake).
# Into GORVENDAL_WEB_SITE go index.html, gorvendal.js, gorvendal.wasm and gorvendal.data: the
# pictures, sounds and font packed into the program's working folder, /gorvendal. The page asks
# for the other three with their versions in the address (page_versions.cmake), so that they
# can be kept in the browser's cache.
set(GORVENDAL_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")
set(GORVENDAL_WEB_DATA "" CACHE PATH
    "A playable folder with the generated bitmaps/ and waves/ (a normal build's game/)")
set(GORVENDAL_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "The font packed with the page")

set(web_data_files)
foreach(file bitmaps/cur.bmp bitmaps/grille.bmp bitmaps/pion.bmp bitmaps/win.bmp bitmaps/menu.bmp
             bitmaps/ok.bmp bitmaps/abcd.bmp waves/clic.wav waves/depl.wav waves/att.wav
             waves/win.wav)
    if(NOT EXISTS ${GORVENDAL_WEB_DATA}/${file})
        message(FATAL_ERROR "GORVENDAL_WEB_DATA (${GORVENDAL_WEB_DATA}) has no ${file}: "
                            "give it the game/ folder of a normal build")
    endif()
    list(APPEND web_data_files ${GORVENDAL_WEB_DATA}/${file})
endforeach()
if(NOT EXISTS ${GORVENDAL_WEB_FONT})
    message(FATAL_ERROR "No font at GORVENDAL_WEB_FONT (${GORVENDAL_WEB_FONT})")
endif()

set_target_properties(gorvendal PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${GORVENDAL_WEB_SITE}
                                           SUFFIX ".js")
set(web_link_options
    # The smallest program binaryen can make of it (the objects keep their own optimisation).
    -Oz
    # The game's loop blocks: every flip yields to the browser until its next animation frame.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    # Only the game's own code waits for the browser: the libraries (SDL, SDL_ttf, FreeType,
    # HarfBuzz) never call back into it, and SDL's own waits are turned off (web/backend.cpp), so
    # their functions need no unwinding code (named by pattern in a file): a fifth of the size.
    -sASYNCIFY_REMOVE=@${CMAKE_CURRENT_LIST_DIR}/asyncify_remove.txt
    -sALLOW_MEMORY_GROWTH=1
    # The end of the program (Quitter, Escape on the result picture) ends the runtime, and the
    # page hears of it.
    -sEXIT_RUNTIME=1
    -sENVIRONMENT=web
    -sEXPORTED_RUNTIME_METHODS=FS
    # What SDL's WebAudio code calls from its own JavaScript (the sound starts at the player's
    # first click or key), named in a file: a dollar sign would not survive the command line.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl_imports.txt
    -lidbfs.js
    "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/module.js"
    "SHELL:--preload-file ${GORVENDAL_WEB_DATA}/bitmaps@/gorvendal/bitmaps"
    "SHELL:--preload-file ${GORVENDAL_WEB_DATA}/waves@/gorvendal/waves"
    "SHELL:--preload-file ${GORVENDAL_WEB_FONT}@/gorvendal/fonts/DejaVuSans.ttf")
target_link_options(gorvendal PRIVATE ${web_link_options})
set_property(TARGET gorvendal APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/module.js ${CMAKE_CURRENT_LIST_DIR}/sdl_imports.txt
             ${CMAKE_CURRENT_LIST_DIR}/asyncify_remove.txt ${CMAKE_CURRENT_LIST_DIR}/index.html
             ${web_data_files} ${GORVENDAL_WEB_FONT})
# The page, with the versions of the files it loads in their addresses (page_versions.cmake).
add_custom_command(TARGET gorvendal POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${CMAKE_CURRENT_LIST_DIR}/index.html
                           -DSITE=${GORVENDAL_WEB_SITE}
                           -P ${CMAKE_CURRENT_LIST_DIR}/page_versions.cmake
                   VERBATIM)

# Online play in the page: the desktop's peer and session (src/net/peer/, src/net/session/), over
# the browser's WebSocket (net/link/relay_link_web.cpp) in place of Boost's. The page has no relay
# of its own: its address names one (web/index.html).
file(GLOB web_net_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/net/peer/*.cpp
     ${CMAKE_SOURCE_DIR}/src/net/session/*.cpp)
add_library(gorvendal_net_web STATIC ${web_net_sources}
            ${CMAKE_SOURCE_DIR}/src/net/link/relay_link_web.cpp)
target_link_libraries(gorvendal_net_web PUBLIC gorvendal_game gorvendal_net)
target_compile_definitions(gorvendal_net_web PRIVATE GORVENDAL_VERSION="${PROJECT_VERSION}")
target_link_libraries(gorvendal PRIVATE gorvendal_net_web)
target_compile_definitions(gorvendal PRIVATE GORVENDAL_ONLINE=1)
target_compile_definitions(gorvendal_game PRIVATE GORVENDAL_ONLINE=1)
target_link_options(gorvendal PRIVATE -lwebsocket.js)

# The same page without online play, built only on demand (the target gorvendal-offline, into
# offline/ of the build): the web stage weighs both, so that what online play adds to the
# download is measured on the same tree, touch and the rest of the page counted on both sides.
# (The game's library is shared, so its usage text names online play in both: a few bytes.)
add_executable(gorvendal-offline EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/src/shell/main.cpp)
target_link_libraries(gorvendal-offline PRIVATE gorvendal_computer gorvendal_game)
set_target_properties(gorvendal-offline PROPERTIES RUNTIME_OUTPUT_DIRECTORY
                      ${CMAKE_BINARY_DIR}/offline OUTPUT_NAME gorvendal SUFFIX ".js")
target_link_options(gorvendal-offline PRIVATE ${web_link_options})
get_target_property(web_link_depends gorvendal LINK_DEPENDS)
set_property(TARGET gorvendal-offline PROPERTY LINK_DEPENDS ${web_link_depends})
