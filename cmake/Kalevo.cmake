# Build helpers shared by every folder of the repository.

# Warnings for our own code; third-party headers come in as system includes.
add_library(kalevo_warnings INTERFACE)
target_compile_options(kalevo_warnings INTERFACE -Wall -Wextra -Werror)
# g++ 12 reports impossible overlaps inside std::string at -O2 and above (a known false positive of
# its -Wrestrict analysis of inlined library code), so release builds would fail on correct code.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(kalevo_warnings INTERFACE -Wno-restrict)
endif()

set(KALEVO_TEST_ENV
    "SDL_VIDEODRIVER=offscreen"
    "SDL_AUDIODRIVER=dummy"
    "KALEVO_APP_DIR=${KALEVO_APP_DIR}"
    "KALEVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    # Leak checks scan no dynamic TLS: with the GL driver's libraries loaded, the sanitizer's record of
    # those blocks can hold a wild range, and the leak check then crashes after the test has passed.
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
    # One list of the libraries whose lasting allocations are not leaks of ours, for every program a
    # test runs; the tests that start a player or a tool pass these variables on.
    "LSAN_OPTIONS=suppressions=\"${PROJECT_SOURCE_DIR}/tests/support/leak_suppressions.txt\""
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    # A message box under test that nobody answers ends its process at once, its text on standard
    # error, instead of waiting for ever (platform/win/test_hooks.h says how a test answers boxes).
    "KALEVO_UNATTENDED=1")

# The standard headers that most of our sources include, parsed once per library instead of once per
# source: under clang the parsing of headers is most of a source's compile time. Only with clang, whose
# precompiled headers the compiler cache can keep (scripts/test sets its sloppiness for them). No tree
# reliably finds a source that forgot one of these headers: the clang trees have them precompiled, and
# the g++ release tree is a unity build (scripts/build-release), where the sources before it in its
# batch may bring the header in. The AddressSanitizer tree compiles every source on its own, so an
# include of one of our own headers that a source forgot fails there.
set(KALEVO_STD_HEADERS <algorithm> <array> <atomic> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <map> <memory> <mutex> <optional> <string> <string_view> <vector>)
function(kalevo_std_headers name)
    _kalevo_precompile(${name} ${KALEVO_STD_HEADERS})
endfunction()

# clang stamps a precompiled header with the times of the headers it read, so a new tree's header
# differed from the cached one and the cache missed every source that uses it; without the stamp a
# tree made again in the same clone gets the same header, and the cache serves those sources too (in
# another clone the header holds other paths: cmake/cache-launcher).
function(_kalevo_precompile name)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_precompile_headers(${name} PRIVATE ${ARGN})
        target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    endif()
endfunction()

# kalevo_source_paths(<source> <NAME="path">...): paths of this build tree that one test source
# compiles in. They go to that source alone, not to its whole program: a definition on the program
# puts the clone's folder into every source's command line, and the compiler cache then serves none
# of the program's sources to another clone.
function(kalevo_source_paths source)
    set_property(SOURCE ${source} APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
endfunction()

# kalevo_compile_alone(<sources...>): sources of the current folder that a unity build (the release
# and the ThreadSanitizer trees') compiles on their own, as their file-local names or the system headers
# they include clash with another source of the same library.
function(kalevo_compile_alone)
    set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Collects the sources under the current folder (recursively), minus EXCLUDE patterns. A subfolder
# with a CMakeLists.txt of its own is a library of its own, so its sources are left to it.
function(_kalevo_sources out)
    cmake_parse_arguments(A "" "" "EXCLUDE" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
    file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(list_file IN LISTS own_lists)
        get_filename_component(sub ${list_file} DIRECTORY)
        list(FILTER srcs EXCLUDE REGEX "^${sub}/")
    endforeach()
    foreach(pattern IN LISTS A_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "${pattern}")
    endforeach()
    set(${out} ${srcs} PARENT_SCOPE)
endfunction()

# kalevo_add_library(<name> [EXCLUDE regex...] [LIBS targets...])
# One static library from every source of the current folder; includes are rooted at the repository.
function(kalevo_add_library name)
    cmake_parse_arguments(A "" "" "EXCLUDE;LIBS" ${ARGN})
    _kalevo_sources(srcs EXCLUDE ${A_EXCLUDE})
    if(NOT srcs)
        # A folder with headers only so far.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${A_LIBS})
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${A_LIBS} PRIVATE kalevo_warnings)
    kalevo_std_headers(${name})
endfunction()

# kalevo_add_module(<name> SOURCES... [LIBS...]): a shared object in the program folder, loaded by name.
function(kalevo_add_module name)
    cmake_parse_arguments(A "" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${A_LIBS} kalevo_warnings)
    kalevo_std_headers(${name})
    set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${KALEVO_APP_DIR})
    if(A_OUTPUT_NAME)
        set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
    endif()
endfunction()

# kalevo_link_closure(<out> <libs>...): the targets among `libs` and every target they link, directly
# or through the libraries they link.
function(kalevo_link_closure out)
    set(pending ${ARGN})
    set(seen)
    while(pending)
        list(POP_FRONT pending lib)
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
        if(lib IN_LIST seen OR NOT TARGET ${lib})
            continue()
        endif()
        list(APPEND seen ${lib})
        get_target_property(linked ${lib} INTERFACE_LINK_LIBRARIES)
        if(linked)
            list(APPEND pending ${linked})
        endif()
    endwhile()
    set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Whether any of `libs` is `target` or links it, directly or through the libraries it links.
function(_kalevo_links_target out target)
    kalevo_link_closure(linked ${ARGN})
    if(target IN_LIST linked)
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# kalevo_add_test(<name> [LIBS...] [DEPENDS targets...] [SOURCES...])
# One GoogleTest program from the *.cpp below the current folder (or SOURCES); every case becomes a CTest test.
function(kalevo_add_test name)
    cmake_parse_arguments(A "" "" "LIBS;DEPENDS;SOURCES" ${ARGN})
    if(A_SOURCES)
        set(srcs ${A_SOURCES})
    else()
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    if(NOT srcs)
        return()
    endif()
    # Every program puts the working folder and the environment back after each test, and one that
    # links the window layer its windows and focus too (tests/support says why).
    set(restorers kalevo_test_restorers)
    _kalevo_links_target(links_windows kalevo_platform_win ${A_LIBS})
    if(links_windows)
        list(APPEND restorers kalevo_window_restorer)
    endif()
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${restorers} ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main
        kalevo_warnings)
    if(KALEVO_SANITIZED_TREE)
        target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:-O0>)
    endif()
    if(KALEVO_FUZZ)
        # Coverage feedback serves the fuzz targets and the libraries they fuzz; a test program's own
        # code has no use for it.
        target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
    endif()
    kalevo_test_headers(${name})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        KALEVO_TEST_PROGRAM TRUE)
    # What the tests load or start at run time is built with the program, even when it is built alone.
    add_dependencies(${name} kalevo_program_folder ${A_DEPENDS})
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
        PROPERTIES TIMEOUT 300)
    # Discovery splits a list-valued property into separate arguments, so the tests would see only the
    # first variable; the environment is set on the discovered tests by a script of its own instead.
    set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cmake)
    file(WRITE ${env_script}
        "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${KALEVO_TEST_ENV}]==])\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
    # The whole program once more in one process, shuffled: a test that leans on what ran before it
    # fails here. The seed comes from the clock and is printed at the top of the output, so a failing
    # order can be run again with --gtest_random_seed.
    add_test(NAME whole.${name} COMMAND ${name} --gtest_shuffle --gtest_random_seed=0
        WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # A run without earlier timings starts the long whole-program runs first, so that they do not
    # end up alone at the end with the other processors idle.
    set_tests_properties(whole.${name} PROPERTIES ENVIRONMENT "${KALEVO_TEST_ENV}" LABELS whole TIMEOUT 1500
        COST 100)
endfunction()

# The test framework's header, parsed once per test program instead of once per source: most of
# a test source's compile time under clang. Only with clang, whose precompiled headers the compiler
# cache can keep (scripts/test sets its sloppiness for them).
function(kalevo_test_headers name)
    _kalevo_precompile(${name} <gtest/gtest.h> ${KALEVO_STD_HEADERS})
endfunction()

# kalevo_add_bench(<name> SOURCES... [LIBS...] [SMOKE_FILTER regex]): a Google Benchmark program, plus a
# quick smoke run in CTest (of the benchmarks the filter names, where a reference peer's large cases
# would take minutes under the sanitizers).
function(kalevo_add_bench name)
    cmake_parse_arguments(A "" "SMOKE_FILTER" "SOURCES;LIBS" ${ARGN})
    set(smoke_filter)
    if(A_SMOKE_FILTER)
        set(smoke_filter "--benchmark_filter=${A_SMOKE_FILTER}")
    endif()
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main kalevo_warnings)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    if(KALEVO_TESTS)
        add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.001 ${smoke_filter})
        set_tests_properties(bench.${name} PROPERTIES ENVIRONMENT "${KALEVO_TEST_ENV}" LABELS bench)
    endif()
endfunction()

# kalevo_add_fuzzer(<name> SOURCES... [LIBS...] [RUNS n] [MAX_LEN bytes]): a libFuzzer target; CTest
# replays its seed corpus (fuzz/corpus/<name>) and runs a short bounded session on top of it, with
# inputs of up to MAX_LEN bytes (64 KiB unless given).
function(kalevo_add_fuzzer name)
    cmake_parse_arguments(A "" "RUNS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
    if(NOT A_RUNS)
        set(A_RUNS 20000)
    endif()
    if(NOT A_MAX_LEN)
        set(A_MAX_LEN 65536)
    endif()
    add_executable(${name} ${A_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${A_LIBS} kalevo_warnings)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    add_dependencies(kalevo_fuzzers ${name})
    set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set(work ${CMAKE_BINARY_DIR}/fuzz/work/${name})
    file(MAKE_DIRECTORY ${work})
    if(EXISTS ${corpus})
        add_test(NAME fuzz.${name}
            COMMAND ${name} -runs=${A_RUNS} -seed=1 -max_len=${A_MAX_LEN} ${work} ${corpus})
    else()
        add_test(NAME fuzz.${name} COMMAND ${name} -runs=${A_RUNS} -seed=1 -max_len=${A_MAX_LEN} ${work})
    endif()
    set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "${KALEVO_TEST_ENV}" LABELS fuzz TIMEOUT 600 COST 50)
endfunction()

# kalevo_add_package(<file> FILES <entry=path>... [DEPENDS...] [DIR folder]): an InFi data package in the
# data folder (or in DIR, for packages that only tests read), built by the package tool from sources in
# the repository (or files generated by other tools).
function(kalevo_add_package file)
    cmake_parse_arguments(A "" "DIR" "FILES;DEPENDS" ${ARGN})
    set(out ${KALEVO_DATA_DIR}/${file})
    if(A_DIR)
        file(MAKE_DIRECTORY ${A_DIR})
        set(out ${A_DIR}/${file})
    endif()
    set(args)
    set(deps)
    foreach(spec IN LISTS A_FILES)
        string(FIND "${spec}" "=" eq)
        math(EXPR after "${eq} + 1")
        string(SUBSTRING "${spec}" ${after} -1 path)
        list(APPEND args "${spec}")
        list(APPEND deps "${path}")
    endforeach()
    string(MAKE_C_IDENTIFIER "pkg_${file}" target)
    add_custom_command(OUTPUT ${out}
        COMMAND klvpack build ${out} ${args}
        DEPENDS klvpack ${deps} ${A_DEPENDS}
        COMMENT "Packing ${file}")
    add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

# Adds every immediate subfolder that has a CMakeLists.txt, in sorted order.
function(kalevo_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# kalevo_own_headers(<target> <header>...): headers that belong to `target` although they sit in a
# folder shared with other targets (the include check otherwise gives a header to every target of its
# folder).
function(kalevo_own_headers target)
    set_property(TARGET ${target} APPEND PROPERTY KALEVO_OWN_HEADERS ${ARGN})
endfunction()

# Writes ${CMAKE_BINARY_DIR}/kalevo_targets.txt for scripts/check-includes: one line per target of our
# own code (tests, benchmarks and fuzz targets excepted) with its folder, its direct links, its sources
# and the headers it claims, tab-separated, lists ';'-separated.
function(_kalevo_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _kalevo_collect_targets(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kalevo_write_target_map)
    _kalevo_collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(lines "")
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(dir ${t} SOURCE_DIR)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
        if(rel MATCHES "^(tests|bench|fuzz)(/|$)")
            continue()
        endif()
        if(type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
            set(srcs "")
        else()
            get_target_property(links ${t} LINK_LIBRARIES)
            get_target_property(srcs ${t} SOURCES)
        endif()
        get_target_property(own ${t} KALEVO_OWN_HEADERS)
        foreach(var links srcs own)
            if(NOT ${var})
                set(${var} "")
            endif()
        endforeach()
        set(abs "")
        foreach(src IN LISTS srcs)
            get_filename_component(path ${src} ABSOLUTE BASE_DIR ${dir})
            list(APPEND abs ${path})
        endforeach()
        string(APPEND lines "${t}\t${rel}\t${links}\t${abs}\t${own}\n")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/kalevo_targets.txt "${lines}")
endfunction()

# kalevo_program_folder: what the build puts in the program folder, and beside the test programs, for
# the tests to load or start at run time: the player and its page trial, the plug-ins and libraries it
# loads by name, the data packages, the tools, and the stand-in programs and plug-ins of tests/extra.
# Every test program depends on it (kalevo_add_test), so that `cmake --build TREE --target test_x`
# builds what that program's tests need, not only the program. Called once every folder is added.
function(kalevo_add_program_folder_target)
    _kalevo_collect_targets(${PROJECT_SOURCE_DIR} targets)
    set(parts "")
    foreach(t IN LISTS targets)
        get_target_property(type ${t} TYPE)
        get_target_property(excluded ${t} EXCLUDE_FROM_ALL)
        get_target_property(test_program ${t} KALEVO_TEST_PROGRAM)
        get_target_property(dir ${t} SOURCE_DIR)
        file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
        if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY|UTILITY)$" AND NOT excluded
           AND NOT test_program AND NOT rel MATCHES "^(bench|fuzz)(/|$)")
            list(APPEND parts ${t})
        endif()
    endforeach()
    add_custom_target(kalevo_program_folder)
    add_dependencies(kalevo_program_folder ${parts})
endfunction()

# tests/run in the build tree: runs one test program by hand as CTest runs it, in the tests' folder
# and with their environment (KALEVO_TEST_ENV), which the play list's and the player's tests need to
# find the program folder. `build-asan/tests/run test_panels_player --gtest_filter='GoneSongsTest.*'`.
function(kalevo_write_test_runner)
    set(exports "")
    foreach(variable IN LISTS KALEVO_TEST_ENV)
        string(APPEND exports "export '${variable}'\n")
    endforeach()
    set(tests ${CMAKE_BINARY_DIR}/tests)
    file(WRITE ${CMAKE_BINARY_DIR}/run-test.sh
        "#!/bin/sh\n"
        "# Runs one test program of this tree as CTest runs it: tests/run PROGRAM [ARGUMENTS...]\n"
        "set -e\n"
        "[ $# -ge 1 ] || { echo \"usage: $0 PROGRAM [ARGUMENTS...] (a program of ${tests})\" >&2; exit 2; }\n"
        "${exports}"
        "program=$1\n"
        "shift\n"
        "case $program in\n"
        "*/*) program=$(cd \"$(dirname \"$program\")\" && pwd)/$(basename \"$program\") ;;\n"
        "*) program='${tests}'/$program ;;\n"
        "esac\n"
        "cd '${tests}'\n"
        "exec \"$program\" \"$@\"\n")
    file(COPY ${CMAKE_BINARY_DIR}/run-test.sh DESTINATION ${tests}
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    file(REMOVE ${CMAKE_BINARY_DIR}/run-test.sh)
    file(RENAME ${tests}/run-test.sh ${tests}/run)
endfunction()
