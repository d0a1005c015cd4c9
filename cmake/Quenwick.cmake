# quenwick_library(<target> [DEPS <targets...>] [TEST_DEPS <targets...>])
# One static library from the *.cpp files of the calling folder; the *.cpp files of its tests/ folder
# become <target>_tests, registered with ctest.
function(quenwick_library target)
  cmake_parse_arguments(Q "" "" "DEPS;TEST_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${Q_DEPS} Threads::Threads)
  # The class library's folders use each other; repeating them on link lines resolves the cycle.
  set_property(TARGET ${target} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  if(QUENWICK_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    quenwick_tests(${target}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests DEPS ${target} ${Q_TEST_DEPS})
  endif()
endfunction()

# quenwick_tests(<target> <folder> DEPS <targets...> [TIMEOUT <seconds>]): one GoogleTest program from
# a folder of tests. Tests run headless: no display, no sound device, a private settings folder per
# program. TIMEOUT gives each of its tests longer than ctest's default.
function(quenwick_tests target folder)
  cmake_parse_arguments(Q "" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${Q_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE
    QUENWICK_TEST_DATA="${folder}/data" QUENWICK_BUILD_DIR="${PROJECT_BINARY_DIR}")
  set(home ${CMAKE_CURRENT_BINARY_DIR}/${target}-home)
  set(environment SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null XDG_CONFIG_HOME=${home})
  # gtest_discover_tests splits its properties as lists on their way to ctest: each ';' between the
  # variables needs seven backslashes to reach ENVIRONMENT whole.
  string(REPEAT "\\" 7 escape)
  list(JOIN environment "${escape};" environment)
  set(timeout)
  if(Q_TIMEOUT)
    set(timeout TIMEOUT ${Q_TIMEOUT})
  endif()
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${environment}" ${timeout})
endfunction()

# quenwick_fuzz(<name> DEPS <targets...>): a libFuzzer target from fuzz/<name>.cpp.
function(quenwick_fuzz name)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  add_executable(fuzz_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(fuzz_${name} PRIVATE ${Q_DEPS})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# quenwick_bench(<name> DEPS <targets...>): a Google Benchmark program from bench/<name>.cpp.
function(quenwick_bench name)
  cmake_parse_arguments(Q "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_link_libraries(bench_${name} PRIVATE ${Q_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# quenwick_gcc12_release_copy_warnings(<sources...>): GCC 12 at -O3 reports false -Wrestrict and
# -Wstringop-overflow errors inside the standard library's string and vector copies that it inlined
# into these sources. Only there, only with GCC 12 and only in Release are both warnings off; every
# other build keeps them as errors.
function(quenwick_gcc12_release_copy_warnings)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
     AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS
                 $<$<CONFIG:Release>:-Wno-restrict> $<$<CONFIG:Release>:-Wno-stringop-overflow>)
  endif()
endfunction()
