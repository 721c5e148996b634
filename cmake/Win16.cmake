# Helpers shared by every folder's CMakeLists.txt.

# win16_test(NAME SOURCES src... LIBS lib...): a GoogleTest program whose cases CTest runs
# one process each, from the build folder.
function(win16_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT "WIN16_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# The directories every target may include from: the public win16 headers and the tree root.
set(WIN16_INCLUDE ${PROJECT_SOURCE_DIR}/win16/include ${PROJECT_SOURCE_DIR})
