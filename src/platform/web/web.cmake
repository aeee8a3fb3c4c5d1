# The game as a web page, built with emscripten (scripts/build-web.sh configures it with emcmake).
# Into GORVENDAL_WEB_SITE go index.html, gorvendal.js, gorvendal.wasm and gorvendal.data: the
# pictures, sounds and fonts packed into the program's working folder, /gorvendal. The page asks
# for the other three with their versions in the address (page_versions.cmake), so that they
# can be kept in the browser's cache.
set(GORVENDAL_WEB_SITE ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the page is written")
set(GORVENDAL_WEB_DATA "" CACHE PATH
    "A playable folder with the generated bitmaps/ and waves/ (a normal build's game/)")
set(GORVENDAL_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH
    "The font packed with the page")
set(GORVENDAL_WEB_PYTHON "/usr/bin/python3" CACHE FILEPATH "The Python that writes the stand-ins")

# The files the page makes itself instead of downloading them, after its first frame: the large
# ones needed only at a game's end and on the screens of the saved games, and the sounds (made
# first, in a few milliseconds: the first click comes later). web/module.js makes them in a worker
# with the game's generator (web/page_files.cpp), and the platform takes them as they come
# (platform/made_files.h). A picture is simply not packed, but the record of its lettering
# (tools/assets/game_files.h: the generator then needs no font, and no font library can letter it
# otherwise than the desktop's); a sound is packed as a stand-in of the same format and size whose
# samples are a tag and zeros (web/stand_in.py).
set(web_made_files waves/clic.wav waves/depl.wav waves/att.wav waves/win.wav bitmaps/win.bmp)

set(web_data_files)
set(web_preload_options)
set(web_stand_ins ${CMAKE_BINARY_DIR}/stand-ins)
foreach(file bitmaps/cur.bmp bitmaps/grille.bmp bitmaps/pion.bmp bitmaps/win.bmp bitmaps/menu.bmp
             bitmaps/ok.bmp bitmaps/abcd.bmp waves/clic.wav waves/depl.wav waves/att.wav
             waves/win.wav)
    if(NOT EXISTS ${GORVENDAL_WEB_DATA}/${file})
        message(FATAL_ERROR "GORVENDAL_WEB_DATA (${GORVENDAL_WEB_DATA}) has no ${file}: "
                            "give it the game/ folder of a normal build")
    endif()
    list(APPEND web_data_files ${GORVENDAL_WEB_DATA}/${file})
    if(NOT file IN_LIST web_made_files)
        list(APPEND web_preload_options "SHELL:--preload-file ${GORVENDAL_WEB_DATA}/${file}@/gorvendal/${file}")
    elseif(file MATCHES "\\.bmp$")
        get_filename_component(name ${file} NAME_WE)
        set(lettering ${GORVENDAL_WEB_DATA}/lettering/${name}.masks)
        if(NOT EXISTS ${lettering})
            message(FATAL_ERROR "GORVENDAL_WEB_DATA (${GORVENDAL_WEB_DATA}) has no lettering/${name}.masks: "
                                "give it the game/ folder of a normal build")
        endif()
        list(APPEND web_data_files ${lettering})
        list(APPEND web_preload_options "SHELL:--preload-file ${lettering}@/gorvendal/lettering/${name}.masks")
    else()
        list(APPEND web_stand_in_files ${web_stand_ins}/${file})
        list(APPEND web_preload_options "SHELL:--preload-file ${web_stand_ins}/${file}@/gorvendal/${file}")
        add_custom_command(OUTPUT ${web_stand_ins}/${file}
                           COMMAND ${CMAKE_COMMAND} -E make_directory ${web_stand_ins}/waves
                           COMMAND ${GORVENDAL_WEB_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/stand_in.py
                                   ${GORVENDAL_WEB_DATA}/${file} ${file} ${web_stand_ins}/${file}
                           DEPENDS ${GORVENDAL_WEB_DATA}/${file} ${CMAKE_CURRENT_LIST_DIR}/stand_in.py
                           VERBATIM)
    endif()
endforeach()
if(NOT EXISTS ${GORVENDAL_WEB_FONT})
    message(FATAL_ERROR "No font at GORVENDAL_WEB_FONT (${GORVENDAL_WEB_FONT})")
endif()
add_custom_target(gorvendal_web_data DEPENDS ${web_stand_in_files})
list(APPEND web_preload_options
     "SHELL:--preload-file ${GORVENDAL_WEB_FONT}@/gorvendal/fonts/DejaVuSans.ttf")

# The list, for the page (web/module.js).
set(web_made_list)
foreach(file ${web_made_files})
    string(APPEND web_made_list "'${file}', ")
endforeach()
string(REGEX REPLACE ", $" "" web_made_list "${web_made_list}")
file(WRITE ${CMAKE_BINARY_DIR}/made_files.js
     "// Written by web/web.cmake: the files the page makes itself.\n"
     "Module['gorvendalMadeFiles'] = [${web_made_list}];\n")

# The generator of the pictures and sounds (tools/assets/ but its main), for the files above.
file(GLOB web_artwork_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/assets/*.cpp)
list(REMOVE_ITEM web_artwork_sources ${CMAKE_SOURCE_DIR}/tools/assets/assets_main.cpp)
add_library(gorvendal_artwork_web STATIC ${web_artwork_sources} ${CMAKE_SOURCE_DIR}/tools/bmp24/bmp24.cpp
            ${CMAKE_CURRENT_LIST_DIR}/page_files.cpp)
target_include_directories(gorvendal_artwork_web PRIVATE ${CMAKE_SOURCE_DIR}/tools
                           ${CMAKE_SOURCE_DIR}/tools/assets ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(gorvendal_artwork_web PRIVATE ${GORVENDAL_SDL_LIBRARIES})
# The same bytes as the desktop's generator: no multiply and add fused (tools/assets/maths.h).
target_compile_options(gorvendal_artwork_web PRIVATE -ffp-contract=off)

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
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    # What SDL's WebAudio code calls from its own JavaScript (the sound starts at the player's
    # first click or key), named in a file: a dollar sign would not survive the command line.
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl_imports.txt
    -lidbfs.js
    "SHELL:--pre-js ${CMAKE_BINARY_DIR}/made_files.js"
    "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/module.js"
    ${web_preload_options})
target_link_options(gorvendal PRIVATE ${web_link_options})
# The generator's entry is called from the page's JavaScript only: kept whole in the link.
target_link_libraries(gorvendal PRIVATE -Wl,--whole-archive gorvendal_artwork_web -Wl,--no-whole-archive)
add_dependencies(gorvendal gorvendal_web_data)
set_property(TARGET gorvendal APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/module.js ${CMAKE_CURRENT_LIST_DIR}/sdl_imports.txt
             ${CMAKE_CURRENT_LIST_DIR}/asyncify_remove.txt ${CMAKE_CURRENT_LIST_DIR}/index.html
             ${web_data_files} ${GORVENDAL_WEB_FONT} ${web_stand_in_files})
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
target_link_libraries(gorvendal-offline PRIVATE -Wl,--whole-archive gorvendal_artwork_web
                      -Wl,--no-whole-archive)
add_dependencies(gorvendal-offline gorvendal_web_data)
get_target_property(web_link_depends gorvendal LINK_DEPENDS)
set_property(TARGET gorvendal-offline PROPERTY LINK_DEPENDS ${web_link_depends})
