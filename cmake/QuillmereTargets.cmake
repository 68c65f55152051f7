# Helpers shared by every CMakeLists of the project.

# A library of the shipped program: no exceptions, no RTTI, sources under src/.
function(qm_core_library name)
  add_library(${name} STATIC ${ARGN})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE -fno-exceptions -fno-rtti)
endfunction()

# The name of a test as this tree registers it (the sanitized tree prefixes its own).
function(qm_test_name out name)
  set(${out} "${QM_TEST_PREFIX}${name}" PARENT_SCOPE)
endfunction()

# A GoogleTest program registered as one CTest test per test case (native trees)
# or as one test per program (the Windows tree, where each start of Wine costs a second).
function(qm_gtest name)
  cmake_parse_arguments(QG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${QG_SOURCES})
  target_link_libraries(${name} PRIVATE ${QG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  if(CMAKE_CROSSCOMPILING)
    qm_test_name(_tn ${name})
    add_test(NAME ${_tn} COMMAND ${name})
    if(QG_LABELS)
      set_tests_properties(${_tn} PROPERTIES LABELS "${QG_LABELS}")
    endif()
  else()
    include(GoogleTest)
    gtest_discover_tests(${name} TEST_PREFIX "${QM_TEST_PREFIX}${name}." DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS "${QG_LABELS}")
  endif()
endfunction()
