# Shared build settings and helpers for every target of the system.

# GCC 12 reports many false "maybe uninitialized" warnings inside Qt and
# std::optional at -O2; that one warning stays off (clang has no such
# warning).
set(HARLO_WARNINGS -Wall -Wextra)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND HARLO_WARNINGS -Wno-maybe-uninitialized)
endif()
# Warnings stop the build only where HARLO_WERROR asks (./test.sh and CI, on
# the build types they use): a compiler's false alarms at another level, such
# as GCC 12's -Wrestrict inside std::string at -O3, must not keep any build
# type from building.
if(HARLO_WERROR)
  list(APPEND HARLO_WARNINGS -Werror)
endif()

# The fuzz build runs every reader under libFuzzer, which only clang has;
# its targets are instrumented for the fuzzer's coverage and for the
# sanitizers alike.
if(HARLO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "HARLO_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(HARLO_SANITIZE OR HARLO_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # clang links its sanitizer runtimes statically into programs only, and
    # the analysis library is a shared library that allows no undefined
    # name: every target takes the shared runtimes, found where clang keeps
    # them.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
      OUTPUT_VARIABLE HARLO_CLANG_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan -Wl,-rpath,${HARLO_CLANG_RUNTIME_DIR})
  endif()
endif()

# Where shipped files (defaults, models list, help pages, templates) are taken
# from when the program folder is prepared; an installed copy may point
# elsewhere through HARLO_DATA_DIR.
set(HARLO_SHIPPED_DATA_DIR ${PROJECT_SOURCE_DIR}/data)
# The report templates are written by the build (common/report).
set(HARLO_REPORT_TEMPLATES_DIR ${PROJECT_BINARY_DIR}/report_templates)

function(harlo_target_defaults target)
  target_compile_options(${target} PRIVATE ${HARLO_WARNINGS})
  target_compile_definitions(${target} PRIVATE
    HARLO_SHIPPED_DATA_DIR="${HARLO_SHIPPED_DATA_DIR}"
    HARLO_REPORT_TEMPLATES_DIR="${HARLO_REPORT_TEMPLATES_DIR}")
endfunction()

# harlo_add_test(name SOURCES a.cpp b.cpp LIBS x y [LABELS label] [QT])
# One GoogleTest executable, its cases registered with CTest one by one.
# Tests with QT get a QApplication on the offscreen platform, so that no
# display is needed, and scripted prompts: a dialog that no test expected
# fails instead of waiting for a click. Every test executable is part of the
# target harlo_tests, which builds the tests of a tree and nothing else.
add_custom_target(harlo_tests)

function(harlo_add_test name)
  cmake_parse_arguments(T "QT" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  add_dependencies(harlo_tests ${name})
  harlo_target_defaults(${name})
  if(T_QT)
    # Widgets need an application object: this main makes one.
    target_link_libraries(${name} PRIVATE ${T_LIBS} harlo_qt_test_main GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  endif()
  # The executable's name in front of each case's name groups the cases by
  # test target, as ./test.sh reports them. A parameterised case is named by
  # its case-name function alone: the value printed after it would put the
  # raw bytes of a case, pointers among them, into the name, which then
  # changed with every build.
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${T_LABELS}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60)
endfunction()

include(GoogleTest)

# Every program of the system is built into this one folder, so that each
# finds the programs it starts beside its own executable.
set(HARLO_PROGRAM_DIR ${PROJECT_BINARY_DIR}/bin)

# harlo_add_program(name SOURCES ... LIBS ...): a Qt program of the system,
# built into HARLO_PROGRAM_DIR. Every program is listed in the global
# property HARLO_PROGRAMS, whose command lines the tests check.
function(harlo_add_program name)
  cmake_parse_arguments(P "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${P_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${HARLO_PROGRAM_DIR})
  harlo_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${P_LIBS})
  set_property(GLOBAL APPEND PROPERTY HARLO_PROGRAMS ${name})
endfunction()

# Adds every sub-folder of the current folder that holds a CMakeLists.txt, in
# name order, so that a new part of the system needs no edit elsewhere.
function(harlo_add_subdirectories)
  file(GLOB sub_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT sub_dirs)
  foreach(dir ${sub_dirs})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()
