# Every folder of ours is one library whose sources are the .cpp files in it; new files
# are picked up without touching a shared list, so subsystems grow independently.
set(CHIMORA_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Werror)

function(chimora_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB _srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  if(_srcs)
    add_library(${name} STATIC ${_srcs})
  else()
    add_library(${name} INTERFACE)
  endif()
  if(_srcs)
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/generated")
    target_compile_options(${name} PRIVATE ${CHIMORA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/generated")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Test files that start a loopback server include one of these helpers.
set(CHIMORA_LOOPBACK_HELPERS "StubServer|LoopbackServer|ReportServer|CatalogueServer|TestCatalogue|ServiceHttp")

# The gtest filter naming every suite of the folder's files that start loopback servers.
function(_chimora_loopback_filter srcs out)
  set(_patterns)
  foreach(_src IN LISTS srcs)
    file(READ "${_src}" _text)
    if(NOT _text MATCHES "#include \"[^\"]*(${CHIMORA_LOOPBACK_HELPERS})\\.h\"")
      continue()
    endif()
    string(REGEX MATCHALL "(TEST|TEST_F|TEST_P)\\([ \n]*[A-Za-z0-9_]+" _hits "${_text}")
    foreach(_hit IN LISTS _hits)
      string(REGEX REPLACE "^[A-Z_]+\\([ \n]*" "" _suite "${_hit}")
      # Parameterised suites run as PREFIX/Suite.Name/N.
      list(APPEND _patterns "${_suite}.*" "*/${_suite}.*")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES _patterns)
  list(JOIN _patterns ":" _filter)
  set(${out} "${_filter}" PARENT_SCOPE)
endfunction()

# One test program per folder of tests; each TEST becomes a CTest case. Suites of files that
# start loopback servers are labelled integration, the others `label`.
function(chimora_tests name dir label)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  # A preset may build and run only some of the programs (CHIMORA_TEST_PROGRAMS).
  if(CHIMORA_TEST_PROGRAMS AND NOT name IN_LIST CHIMORA_TEST_PROGRAMS)
    return()
  endif()
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${dir}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  target_compile_options(${name} PRIVATE ${CHIMORA_WARNINGS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} chimora_testsupport GTest::gtest GTest::gmock Threads::Threads)
  set(_env "CHIMORA_SOURCE_DIR=${CMAKE_SOURCE_DIR};CHIMORA_BINARY_DIR=${CMAKE_BINARY_DIR}")
  _chimora_loopback_filter("${_srcs}" _loopback)
  if(_loopback STREQUAL "" OR label STREQUAL "integration")
    gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60
      ENVIRONMENT "${_env}")
  else()
    gtest_discover_tests(${name} NO_PRETTY_VALUES TEST_FILTER "${_loopback}"
      PROPERTIES LABELS integration DISCOVERY_TIMEOUT 60 ENVIRONMENT "${_env}")
    gtest_discover_tests(${name} NO_PRETTY_VALUES TEST_FILTER "-${_loopback}"
      PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60 ENVIRONMENT "${_env}")
  endif()
endfunction()
