# Helpers shared by every library folder.

set(KELM_WARNINGS -Wall -Wextra)

# KELM_SANITIZE: ON for AddressSanitizer and UndefinedBehaviorSanitizer, "thread" for ThreadSanitizer.
if(KELM_SANITIZE STREQUAL "thread")
  set(KELM_SANITIZE_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${KELM_SANITIZE_FLAGS})
  add_link_options(${KELM_SANITIZE_FLAGS})
elseif(KELM_SANITIZE)
  set(KELM_SANITIZE_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${KELM_SANITIZE_FLAGS})
  add_link_options(${KELM_SANITIZE_FLAGS})
endif()

# LLVM's linker where it is installed: it links the test programs in half the time of the
# system's and writes them in a fraction of the time, and their link ends every build.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld KELM_LINKS_WITH_LLD)
if(KELM_LINKS_WITH_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# The time limit of every test, in seconds: a test that hangs fails alone, by name, and the
# run goes on. A program whose tests need longer sets its own TIMEOUT among their properties.
set(KELM_TEST_TIMEOUT 240)

# The headers nearly every test source includes, parsed once instead of once per source:
# GoogleTest's alone costs about a second of every compile.
set(KELM_TEST_PRECOMPILED_HEADERS
  <gtest/gtest.h> <algorithm> <chrono> <cmath> <cstdint> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <map> <memory> <sstream> <string> <thread> <vector>)
# A test program of at least this many sources precompiles its own headers, its PRECOMPILE ones
# added; a smaller one shares the common ones, since a precompiled header costs several sources'
# compile time to make.
set(KELM_TEST_OWN_PRECOMPILED_SOURCES 16)

# Test sources are optimized less in the optimized build, which halves their compile time: the
# libraries they test keep their full optimization.
set(KELM_TEST_COMPILE_OPTIONS $<$<CONFIG:Release>:-O1>)

# kelm_discover_tests(<program> [PRECOMPILE <headers...>] [PROPERTIES <ctest properties...>])
# Registers each test of a GoogleTest program with CTest, run in the folder's build folder with
# the time limit, and builds in what every test program shares: the test support that answers
# every message box at once and the precompiled headers.
function(kelm_discover_tests program)
  cmake_parse_arguments(ARG "" "" "PRECOMPILE;PROPERTIES" ${ARGN})
  if(NOT TARGET kelm_test_common)
    # Built once for every program. An object library, since nothing calls the answered boxes:
    # a static initializer does their work.
    add_library(kelm_test_common OBJECT ${KELM_ROOT}/tests/support/AnsweredBoxes.cpp
      ${KELM_ROOT}/tests/support/KeptLibraries.cpp)
    # Compiled as the programs are, or they could not use its header.
    target_compile_features(kelm_test_common PRIVATE cxx_std_17)
    target_compile_options(kelm_test_common PRIVATE ${KELM_WARNINGS} ${KELM_TEST_COMPILE_OPTIONS})
    target_link_libraries(kelm_test_common PRIVATE GTest::gtest)
    target_precompile_headers(kelm_test_common PRIVATE ${KELM_TEST_PRECOMPILED_HEADERS})
  endif()
  target_link_libraries(${program} PRIVATE kelm_test_common)
  # The libraries that call dlclose are loaded at run time: the program's own must be seen by them.
  target_link_options(${program} PRIVATE -Wl,--export-dynamic-symbol=dlclose)
  target_compile_options(${program} PRIVATE ${KELM_TEST_COMPILE_OPTIONS})
  get_target_property(sources ${program} SOURCES)
  list(LENGTH sources count)
  if(count LESS KELM_TEST_OWN_PRECOMPILED_SOURCES)
    set_target_properties(${program} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM kelm_test_common)
  else()
    target_precompile_headers(${program} PRIVATE ${KELM_TEST_PRECOMPILED_HEADERS} ${ARG_PRECOMPILE})
  endif()
  gtest_discover_tests(${program}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT ${KELM_TEST_TIMEOUT} ${ARG_PROPERTIES})
endfunction()

# kelm_failing_reads(<program>)
# Links into a test program the stand-ins for read() and fread() that fail the reads of a file
# a test names (tests/support/FailingRead.h). Only programs that ask for them carry them.
function(kelm_failing_reads program)
  if(NOT TARGET kelm_failing_reads)
    # Without the precompiled headers: the stand-ins must see the system's headers unchecked.
    add_library(kelm_failing_reads OBJECT ${KELM_ROOT}/tests/support/FailingRead.cpp)
    target_compile_features(kelm_failing_reads PRIVATE cxx_std_17)
    target_compile_options(kelm_failing_reads PRIVATE ${KELM_WARNINGS} ${KELM_TEST_COMPILE_OPTIONS})
    target_link_libraries(kelm_failing_reads PRIVATE ${CMAKE_DL_LIBS})
  endif()
  target_link_libraries(${program} PRIVATE kelm_failing_reads)
endfunction()

# kelm_header_check(<library> <public headers...>)
# A test that compiles a source including every public header of the library with what the
# library passes on to a program of someone else's linking it alone: its own and its public
# dependencies' include folders, definitions and options. A header that needs a library linked
# only privately (whose include folder is then not passed on) fails that test, by name, naming
# the header; the build goes on. The flags are written into a file when the build is generated.
function(kelm_header_check name)
  if(NOT KELM_BUILD_TESTS)
    return()
  endif()
  set(text "// Made by the build: every public header of ${name}, with nothing but what ${name} passes on.\n")
  foreach(header ${ARGN})
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR}/include ${header})
    string(APPEND text "#include <${relative}>\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}_header_check.cpp)
  file(GENERATE OUTPUT ${source} CONTENT "${text}")
  # One quoted argument to a line, as the compiler reads a file of arguments.
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  separate_arguments(compilerFlags UNIX_COMMAND "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}}")
  set(arguments "")
  foreach(flag ${compilerFlags} ${CMAKE_CXX17_STANDARD_COMPILE_OPTION} ${KELM_WARNINGS})
    string(APPEND arguments "\"${flag}\"\n")
  endforeach()
  # The compiler's own folders are left out, as CMake leaves them out of its compile lines.
  list(TRANSFORM CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" OUTPUT_VARIABLE implicit)
  list(JOIN implicit "|" implicit)
  set(includes "$<TARGET_PROPERTY:${name},INTERFACE_INCLUDE_DIRECTORIES>")
  if(implicit)
    set(includes "$<FILTER:${includes},EXCLUDE,^(${implicit})/?$>")
  endif()
  set(definitions "$<TARGET_PROPERTY:${name},INTERFACE_COMPILE_DEFINITIONS>")
  set(options "$<TARGET_PROPERTY:${name},INTERFACE_COMPILE_OPTIONS>")
  string(APPEND arguments
    "$<$<BOOL:${includes}>:\"-I$<JOIN:${includes},\"\n\"-I>\"\n>"
    "$<$<BOOL:${definitions}>:\"-D$<JOIN:${definitions},\"\n\"-D>\"\n>"
    "$<$<BOOL:${options}>:\"$<JOIN:${options},\"\n\">\"\n>")
  set(argumentFile ${CMAKE_CURRENT_BINARY_DIR}/${name}_header_check.args)
  file(GENERATE OUTPUT ${argumentFile} CONTENT "${arguments}" TARGET ${name})
  add_test(NAME ${name}.PublicHeadersCompileWithTheLibraryAlone
    COMMAND ${CMAKE_CXX_COMPILER} @${argumentFile} -fsyntax-only ${source})
  set_tests_properties(${name}.PublicHeadersCompileWithTheLibraryAlone PROPERTIES TIMEOUT ${KELM_TEST_TIMEOUT})
endfunction()

# kelm_library(<name> [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
# A static library from every source under src/, public headers under include/.
function(kelm_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  if(NOT sources)
    message(STATUS "Library ${name} has no sources yet; skipped")
    return()
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_features(${name} PUBLIC cxx_std_17)
  target_compile_options(${name} PRIVATE ${KELM_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  set_property(GLOBAL APPEND PROPERTY KELM_LIBRARIES ${name})
  kelm_header_check(${name} ${headers})
  set(public ${CMAKE_CURRENT_SOURCE_DIR}/include/${name})
  if(KELM_BUILD_TESTS AND EXISTS ${public}/${name}.h)
    add_test(NAME ${name}.UmbrellaHeaderIncludesEveryPublicHeader
      COMMAND ${CMAKE_COMMAND} -DLIBRARY=${name} -DFOLDER=${public} -P ${KELM_ROOT}/cmake/CheckUmbrella.cmake)
    set_tests_properties(${name}.UmbrellaHeaderIncludesEveryPublicHeader PROPERTIES TIMEOUT ${KELM_TEST_TIMEOUT})
  endif()
endfunction()

# kelm_tests(<name> [DEPS <targets...>] [PROPERTIES <ctest properties...>])
# One GoogleTest program <name>_tests from every source under tests/.
function(kelm_tests name)
  if(NOT KELM_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;PROPERTIES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources OR NOT TARGET ${name})
    return()
  endif()
  add_executable(${name}_tests ${sources})
  target_compile_options(${name}_tests PRIVATE ${KELM_WARNINGS})
  # tests/support: helpers that the test programs of several folders share.
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests ${KELM_ROOT}/tests/support)
  target_link_libraries(${name}_tests PRIVATE ${name} ${ARG_DEPS} GTest::gtest_main)
  target_compile_definitions(${name}_tests PRIVATE
    KELM_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    KELM_TEST_OUTPUT="${CMAKE_BINARY_DIR}/test-output")
  # The library's umbrella header: most of its tests include much of it.
  set(umbrella "")
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/include/${name}/${name}.h)
    set(umbrella <${name}/${name}.h>)
  endif()
  kelm_discover_tests(${name}_tests PRECOMPILE ${umbrella} PROPERTIES ${ARG_PROPERTIES})
endfunction()

# kelm_fuzzer(<name> SOURCE <file> [DEPS <targets...>] [SEEDS <folder>])
# A libFuzzer program <name>_fuzzer, listed for tools/fuzz.sh with its seed folder (when it
# has one; otherwise its corpus comes from a seed generator or starts empty).
function(kelm_fuzzer name)
  if(NOT KELM_BUILD_FUZZERS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SOURCE;SEEDS" "DEPS" ${ARGN})
  add_executable(${name}_fuzzer ${ARG_SOURCE})
  target_compile_options(${name}_fuzzer PRIVATE ${KELM_WARNINGS} -fsanitize=fuzzer)
  target_link_libraries(${name}_fuzzer PRIVATE ${ARG_DEPS} -fsanitize=fuzzer)
  set(seeds "")
  if(ARG_SEEDS)
    get_filename_component(seeds ${ARG_SEEDS} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set_property(GLOBAL APPEND PROPERTY KELM_FUZZERS "${name} $<TARGET_FILE:${name}_fuzzer> ${seeds}")
  set_property(GLOBAL APPEND PROPERTY KELM_FUZZER_TARGETS ${name}_fuzzer)
endfunction()

# Writes the list tools/fuzz.sh reads and one target that builds every fuzzer.
function(kelm_finish_fuzzers)
  if(NOT KELM_BUILD_FUZZERS)
    return()
  endif()
  get_property(lines GLOBAL PROPERTY KELM_FUZZERS)
  get_property(targets GLOBAL PROPERTY KELM_FUZZER_TARGETS)
  string(REPLACE ";" "\n" text "${lines}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${text}\n")
  add_custom_target(kelm_fuzzers DEPENDS ${targets})
endfunction()
