# Build helpers shared by every folder.
#
# Each facility folder is one static library, furrow_<name>, linked as any other: its
# bound classes are registered by calling its registerTypes (RegisterTypes.cpp).

# FURROW_PCH: precompile the standard, JSON and math headers every source pulls in. The
# CI trees turn it on (a -O0 compile is mostly header parsing); the release preset
# leaves it off so a missing include still shows there.
set(FURROW_PCH_HEADERS <algorithm> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <string> <string_view> <unordered_map> <vector> <nlohmann/json.hpp> <glm/glm.hpp>
    <glm/gtc/quaternion.hpp>)

# One precompiled header serves every library and one every test program (each set is
# built by the first target that asks for it): compiling it per target cost as much as
# a fifth of a sanitizer build. A target with its own optimisation keeps its own.
function(_furrow_pch target kind)
  if(NOT FURROW_PCH)
    return()
  endif()
  get_property(donor GLOBAL PROPERTY _furrow_pch_${kind})
  if(donor AND NOT kind MATCHES "^own")
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${donor})
  else()
    target_precompile_headers(${target} PRIVATE ${FURROW_PCH_HEADERS} ${ARGN})
    set_property(GLOBAL PROPERTY _furrow_pch_${kind} ${target})
  endif()
endfunction()

function(furrow_add_subdirs root)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/${root} ${PROJECT_SOURCE_DIR}/${root}/*)
  list(SORT children)
  foreach(child ${children})
    if(EXISTS ${PROJECT_SOURCE_DIR}/${root}/${child}/CMakeLists.txt)
      add_subdirectory(${PROJECT_SOURCE_DIR}/${root}/${child} ${PROJECT_BINARY_DIR}/${root}/${child})
    endif()
  endforeach()
endfunction()

# furrow_library(<name> [OPTIMISED] [DEPS ...]): the sources of this folder as
# furrow_<name>. OPTIMISED: built -O2 even in the sanitizer builds, for sample loops that
# every headless run goes through.
function(furrow_library name)
  cmake_parse_arguments(A "OPTIMISED" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*/*.cpp)
  # web/ holds the browser back-end: there each web/NAME.cpp stands in for the folder's
  # NAME.cpp; the desktop build never sees it.
  set(web_srcs ${srcs})
  list(FILTER web_srcs INCLUDE REGEX "/web/[^/]+\\.cpp$")
  list(FILTER srcs EXCLUDE REGEX "/web/[^/]+\\.cpp$")
  if(EMSCRIPTEN)
    foreach(w ${web_srcs})
      get_filename_component(n ${w} NAME)
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${n})
    endforeach()
    list(APPEND srcs ${web_srcs})
  endif()
  if(NOT srcs)
    message(STATUS "furrow: library '${name}' has no sources yet; skipped")
    return()
  endif()
  add_library(furrow_${name} STATIC ${srcs})
  target_include_directories(furrow_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(furrow_${name} PUBLIC furrow_options ${A_DEPS})
  if(A_OPTIMISED AND FURROW_SANITIZE)
    target_compile_options(furrow_${name} PRIVATE -O2)
    _furrow_pch(furrow_${name} own_${name})
  else()
    _furrow_pch(furrow_${name} library)
  endif()
endfunction()

# furrow_test(<name> [DEPS ...]): the tests of this folder as test_<name>, run by ctest.
# A folder whose tests load bound classes registers them in its TestTypes.cpp
# (tests/TestTypes.h), which TestMain calls before the first test.
function(furrow_test name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "furrow: test '${name}' has no sources yet; skipped")
    return()
  endif()
  add_executable(test_${name} ${srcs} ${PROJECT_SOURCE_DIR}/tests/TestMain.cpp)
  target_link_libraries(test_${name} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock furrow_options)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # A precompiled header keeps the definitions it was built with: the programs with
  # FURROW_TEST_TYPES share one of their own.
  set(pch_kind test)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/TestTypes.cpp)
    target_compile_definitions(test_${name} PRIVATE FURROW_TEST_TYPES)
    set(pch_kind test_types)
  endif()
  _furrow_pch(test_${name} ${pch_kind} <gtest/gtest.h> <gmock/gmock.h>)
  gtest_discover_tests(test_${name} TEST_PREFIX "${name}." WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "FURROW_ASSETS=${PROJECT_SOURCE_DIR}/assets")
endfunction()

# furrow_bench(<name> [DEPS ...]): the Google Benchmarks of this folder as bench_<name>.
function(furrow_bench name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    message(STATUS "furrow: bench '${name}' has no sources yet; skipped")
    return()
  endif()
  add_executable(bench_${name} ${srcs})
  target_link_libraries(bench_${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main furrow_options)
endfunction()
