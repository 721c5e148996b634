# Helpers shared by every folder's CMakeLists.txt.

# win16_test(NAME SOURCES src... LIBS lib...): a GoogleTest program whose cases CTest runs
# one process each, from the build folder. The per-user folders and the system D-Bus point where
# nothing is, so a user's own settings never reach a test, nor a test the machine's logind; no
# test asks for a session bus, so that a window's libraries start none for it (as main() does).
function(win16_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set(no_user ${PROJECT_BINARY_DIR}/no-such-user)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    NO_PRETTY_VALUES)
  # The environment is set on the discovered cases by a file of its own, read after the list of
  # cases: the discovery's PROPERTIES splits a list into separate properties, so that only the
  # first variable of a list would reach the cases.
  set(environment "WIN16_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "CANBERRA_DRIVER=none"
    "XDG_CONFIG_HOME=${no_user}/config"
    "XDG_STATE_HOME=${no_user}/state" "DBUS_SYSTEM_BUS_ADDRESS=unix:path=${no_user}/system-bus"
    "DBUS_SESSION_BUS_ADDRESS=disabled:")
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT \"${environment}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()

# The API headers (win16/include): all that the updater in src/ may include. A win16 library
# publishes only these, so a platform header included from src/ does not compile;
# tools/check_includes.py holds the finer rules between the libraries.
set(WIN16_INCLUDE ${PROJECT_SOURCE_DIR}/win16/include)

# What a win16 library's own sources see of the others: win16/ as in the tree but for the
# libraries' private/ folders, as links in the build folder (include_view/public/win16/...),
# and its own private/ folder beside it (include_view/LIBRARY/win16/LIBRARY/private). Each
# header is linked on its own and the folders are real ones of the view, so a spelling that
# climbs with ".." stays in the view too: another library's private header does not compile,
# however it is spelled from the include path ("win16/gdi/private/gdi_state.h", <...>,
# <win16/user/windows/../private/...>); tools/check_includes.py catches the spellings relative
# to the including file. The links follow the tree whenever cmake runs, and cmake runs again
# when a header is added or removed.
set(WIN16_INCLUDE_VIEW ${PROJECT_BINARY_DIR}/include_view)
file(GLOB_RECURSE win16_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/win16/*.h)
file(GLOB_RECURSE win16_tool_headers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/*.h)
file(REMOVE_RECURSE ${WIN16_INCLUDE_VIEW})
foreach(header IN LISTS win16_headers win16_tool_headers)
  file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
  if(path MATCHES "^win16/([^/]+)/private/")
    set(link ${WIN16_INCLUDE_VIEW}/${CMAKE_MATCH_1}/${path})
  elseif(path MATCHES "^tools/([^/]+)/")
    # A tool's own headers, for that tool alone (win16_tool below).
    set(link ${WIN16_INCLUDE_VIEW}/tools/${CMAKE_MATCH_1}/${path})
  else()
    set(link ${WIN16_INCLUDE_VIEW}/public/${path})
  endif()
  get_filename_component(folder ${link} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(CREATE_LINK ${header} ${link} SYMBOLIC)
endforeach()

# The include rules between the layers (tools/check_includes.py), checked again whenever a
# source changes and before any library of the tree compiles: a broken rule fails the build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB_RECURSE WIN16_RULED_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h
  ${PROJECT_SOURCE_DIR}/win16/*.cpp ${PROJECT_SOURCE_DIR}/win16/*.h
  ${PROJECT_SOURCE_DIR}/win16/CMakeLists.txt
  ${PROJECT_SOURCE_DIR}/tools/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.h
  ${PROJECT_SOURCE_DIR}/tests/src/*.cpp ${PROJECT_SOURCE_DIR}/tests/src/*.h
  ${PROJECT_SOURCE_DIR}/tests/e2e/*.cpp ${PROJECT_SOURCE_DIR}/tests/resources/*.cpp
  ${PROJECT_SOURCE_DIR}/tests/resources/*.h
  ${PROJECT_SOURCE_DIR}/bench/*.cpp ${PROJECT_SOURCE_DIR}/bench/*.h)
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/include_rules.checked
  COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/check_includes.py ${PROJECT_SOURCE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/include_rules.checked
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/check_includes.py ${WIN16_RULED_SOURCES}
  COMMENT "Checking the include rules between the layers"
  VERBATIM)
add_custom_target(include_rules DEPENDS ${PROJECT_BINARY_DIR}/include_rules.checked)

# win16_library(TARGET [PRIVATE_OF library...]): the include directories of the win16 library
# in the calling folder (win16/LIBRARY), as above, and the rules checked before it compiles.
# PRIVATE_OF names other libraries whose private headers it may include as well (say why in
# the call; tools/check_includes.py reads the same list from here).
function(win16_library target)
  cmake_parse_arguments(L "" "" "PRIVATE_OF" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^win16/" "" library ${folder})
  set(views ${WIN16_INCLUDE_VIEW}/public)
  foreach(name IN ITEMS ${library} ${L_PRIVATE_OF})
    list(APPEND views ${WIN16_INCLUDE_VIEW}/${name})
  endforeach()
  target_include_directories(${target} PUBLIC ${WIN16_INCLUDE} PRIVATE ${views})
  add_dependencies(${target} include_rules)
endfunction()

# win16_tool(TARGET...): the include directories of the host tool in the calling folder
# (tools/TOOL): the API headers and the win16 libraries as a library sees them (no library's
# private headers), and the tool's own headers ("tools/TOOL/..."); the rules checked before it
# compiles.
function(win16_tool)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REGEX REPLACE "^tools/" "" tool ${folder})
  foreach(target IN LISTS ARGN)
    target_include_directories(${target} PRIVATE ${WIN16_INCLUDE} ${WIN16_INCLUDE_VIEW}/public
      ${WIN16_INCLUDE_VIEW}/tools/${tool})
    add_dependencies(${target} include_rules)
  endforeach()
endfunction()

# win16_program_info(TARGET target TITLE text VERSION v [SUMMARY text] [ARGUMENTS text]
#                    [SWITCH name text]... [SETTINGS file] [MANUAL page])
# Gives a program that links win16_entry its record for --help and --version (ProgramInfo in
# win16/entry/program_info.h). Texts must not hold double quotes or backslashes.
function(win16_program_info)
  cmake_parse_arguments(I "" "TARGET;TITLE;VERSION;SUMMARY;ARGUMENTS;SETTINGS;MANUAL" "SWITCH"
    ${ARGN})
  if(NOT I_TARGET OR NOT I_TITLE OR NOT I_VERSION)
    message(FATAL_ERROR "win16_program_info needs TARGET, TITLE and VERSION")
  endif()
  foreach(text IN ITEMS "${I_TITLE}" "${I_SUMMARY}" "${I_ARGUMENTS}" "${I_SWITCH}")
    if(text MATCHES "[\"\\\\]")
      message(FATAL_ERROR "win16_program_info: no quotes or backslashes, please: ${text}")
    endif()
  endforeach()
  set(INFO_SWITCHES "")
  set(INFO_SWITCH_COUNT 0)
  list(LENGTH I_SWITCH n)
  math(EXPR odd "${n} % 2")
  if(odd)
    message(FATAL_ERROR "win16_program_info: each SWITCH takes a name and a text")
  endif()
  while(I_SWITCH)
    list(POP_FRONT I_SWITCH name text)
    string(APPEND INFO_SWITCHES "    {\"${name}\", \"${text}\"},\n")
    math(EXPR INFO_SWITCH_COUNT "${INFO_SWITCH_COUNT} + 1")
  endwhile()
  set(INFO_TITLE "${I_TITLE}")
  set(INFO_VERSION "${I_VERSION}")
  set(INFO_SUMMARY "${I_SUMMARY}")
  set(INFO_ARGUMENTS "${I_ARGUMENTS}")
  set(INFO_SETTINGS "${I_SETTINGS}")
  set(INFO_MANUAL "${I_MANUAL}")
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${I_TARGET}_program_info.cpp")
  configure_file(${PROJECT_SOURCE_DIR}/win16/entry/program_info.cpp.in ${out} @ONLY)
  target_sources(${I_TARGET} PRIVATE ${out})
  target_include_directories(${I_TARGET} PRIVATE ${WIN16_INCLUDE} ${PROJECT_SOURCE_DIR})
endfunction()
