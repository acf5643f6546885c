# Helpers shared by every folder.

# orva_library(<target> [DEPS <libs>...])
# A static library of every .cpp/.h in the calling folder (not recursive).
function(orva_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    file(GLOB sources CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# orva_test(<folder> [DEPS <libs>...])
# One test executable for tests/<folder>, every gtest case registered with ctest, labelled <folder>.
# The time zone is set by the tests' main, whatever the caller's environment holds.
function(orva_test folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  string(REPLACE "/" "_" name ${folder})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE orva_testsupport ${ARG_DEPS})
  set_target_properties(test_${name} PROPERTIES AUTOMOC ON
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${folder}
               ENVIRONMENT QT_QPA_PLATFORM=offscreen
               TIMEOUT 300)
endfunction()

# orva_fuzz(<name> SOURCE <file> CORPUS <dir> DEPS <libs>...)
# A fuzz target is a function LLVMFuzzerTestOneInput in SOURCE. The normal build replays
# every file of CORPUS through it as a ctest; -DFUZZ=ON with clang builds the libFuzzer driver
# fuzz_<name> (all of them: target fuzz_drivers) and a ctest fuzz_run_<name> (label
# fuzz-driver) that runs the driver once over each file of CORPUS (scripts/test --fuzz).
function(orva_fuzz name)
  cmake_parse_arguments(ARG "" "SOURCE;CORPUS;LABEL" "DEPS" ${ARGN})
  if(NOT ARG_LABEL)
    set(ARG_LABEL fuzz)
  endif()
  add_executable(fuzz_replay_${name} ${ARG_SOURCE} ${CMAKE_SOURCE_DIR}/tests/support/FuzzReplayMain.cpp)
  target_link_libraries(fuzz_replay_${name} PRIVATE ${ARG_DEPS})
  target_include_directories(fuzz_replay_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  set_target_properties(fuzz_replay_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME fuzz_replay_${name} COMMAND fuzz_replay_${name} ${ARG_CORPUS})
  set_tests_properties(fuzz_replay_${name} PROPERTIES LABELS "${ARG_LABEL};fuzz"
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Shanghai")
  if(FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    set_property(GLOBAL APPEND PROPERTY ORVA_FUZZ_DRIVERS fuzz_${name})
    # Files, not the folder: given a folder, libFuzzer would add what it finds to the corpus.
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${ARG_CORPUS}/*)
    add_test(NAME fuzz_run_${name} COMMAND fuzz_${name} -rss_limit_mb=2048 ${inputs})
    set_tests_properties(fuzz_run_${name} PROPERTIES LABELS fuzz-driver
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Shanghai")
  endif()
endfunction()
