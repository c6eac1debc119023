# The browser build's targets. The game becomes vorlix.js and vorlix.wasm for web/index.html, with
# its data packed into vorlix.data (mounted read-only at /vorlix: img/, snd/, and the fonts the
# game asks for by name, chosen by this machine's fontconfig). Every other program (the replay
# tool, the tests, the fuzz regressions) runs under Node and reads and writes the machine's files
# directly.

# The faces the game asks for by name (the pause's "System", the frame counter's "Courier New").
# A name not listed falls back on the default face, as under fontconfig.
set(VORLIX_WEB_FONT_FACES "System" "Courier New")
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/fonts/faces.txt
  COMMAND bash ${CMAKE_SOURCE_DIR}/web/bundle_fonts.sh ${CMAKE_BINARY_DIR}/fonts ${VORLIX_WEB_FONT_FACES}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/bundle_fonts.sh
  COMMENT "Taking the game's fonts from this machine's fontconfig"
  VERBATIM)
# The page's icon: the desktop icon the native build drew.
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/icons/vorlix-64.png ${CMAKE_BINARY_DIR}/icon.png
  DEPENDS ${CMAKE_BINARY_DIR}/icons/vorlix-64.png)
add_custom_target(vorlix_web_files DEPENDS ${CMAKE_BINARY_DIR}/fonts/faces.txt ${CMAKE_BINARY_DIR}/icon.png)

# The page and its script beside the program.
foreach(page_file index.html page.js)
  configure_file(${CMAKE_SOURCE_DIR}/web/${page_file} ${CMAKE_BINARY_DIR}/${page_file} COPYONLY)
endforeach()

# SDL's browser audio calls two JavaScript helpers that emcc leaves out unless the link names
# them. The list goes in a file: the Makefiles would mangle its dollars.
file(WRITE ${CMAKE_BINARY_DIR}/sdl_library_functions.json "[\"$autoResumeAudioContext\", \"$dynCall\"]")
add_dependencies(vorlix vorlix_web_files)
# Memory grows as a game needs it (the largest map's world is far bigger than the first heap).
# (SHELL: keeps each repeated --preload-file with its folder.)
target_link_options(vorlix PRIVATE -sALLOW_MEMORY_GROWTH=1
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_functions.json
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -sEXPORTED_RUNTIME_METHODS=FS,addRunDependency,removeRunDependency -lidbfs.js
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/img@/vorlix/img"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/snd@/vorlix/snd"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/fonts@/vorlix/fonts")
set_property(TARGET vorlix APPEND PROPERTY LINK_DEPENDS ${VORLIX_IMG_OUTPUTS} ${VORLIX_SND_OUTPUTS}
  ${CMAKE_BINARY_DIR}/fonts/faces.txt)

# The programs that run under Node. SDL's browser code asks for the browser's window and
# navigator, which Node lacks: web/node_host.js gives them stand-ins.
function(vorlix_runs_under_node target)
  target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/sdl_library_functions.json
    "SHELL:--pre-js ${CMAKE_SOURCE_DIR}/web/node_host.js")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/node_host.js)
endfunction()
vorlix_runs_under_node(vorlix_replay)

# A test under Node: its code is compiled as optimized as the game's, but its link skips
# Binaryen's whole-program passes, which took three quarters of the browser build's time (about
# 8 s a program against 2) and buy a test nothing.
function(vorlix_test_under_node target)
  vorlix_runs_under_node(${target})
  target_link_options(${target} PRIVATE -O1)
endfunction()

# The game's own command line under Node: `vorlix_node --verify FILE` checks a recording as the
# desktop game does.
add_executable(vorlix_node app/main.cpp)
target_link_libraries(vorlix_node PRIVATE vorlix_app)
vorlix_runs_under_node(vorlix_node)

# The page played in headless Chromium as a player plays it (tests/web), served from this folder.
if(VORLIX_BUILD_TESTS)
  add_test(NAME web_page COMMAND bash ${CMAKE_SOURCE_DIR}/tests/web/run.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(web_page PROPERTIES LABELS e2e TIMEOUT 600 RUN_SERIAL ON)
endif()
