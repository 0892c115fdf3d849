# The build keeps the settings files of the data folder: a tree of data/config alone, in a scratch
# copy, is built, its files edited as the player or a user would, the shipped defaults changed and the
# tree built again; then a deleted file comes back as the shipped default.
#   cmake -DSOURCE=<repository> -DWORK=<scratch folder> -DGENERATOR=<generator> -DMAKE_PROGRAM=<tool>
#     -P default_settings_kept.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCE}/data/config DESTINATION ${WORK}/src)
file(WRITE ${WORK}/src/CMakeLists.txt [=[
cmake_minimum_required(VERSION 3.25)
project(kept NONE)
set(KALEVO_DATA_DIR ${CMAKE_BINARY_DIR}/app/Kalevo/dat)
file(MAKE_DIRECTORY ${KALEVO_DATA_DIR})
function(kalevo_add_subfolders)
endfunction()
add_subdirectory(config)
]=])
set(shipped ${WORK}/src/config)
set(data ${WORK}/build/app/Kalevo/dat)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${ARGN}: ${result}\n${out}")
    endif()
endfunction()
function(build)
    run(${CMAKE_COMMAND} --build ${WORK}/build)
endfunction()
# Byte for byte: file(READ) drops the CR of CR LF lines.
function(expect_same file expected why)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${file} ${expected} RESULT_VARIABLE differs)
    if(differs)
        file(READ ${file} text)
        message(FATAL_ERROR "${why}: ${file} holds\n${text}")
    endif()
endfunction()

run(${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build -G ${GENERATOR} -DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM})
build()
foreach(name config.ini userpresetlist.dat)
    expect_same(${data}/${name} ${shipped}/${name} "a fresh tree gets the default")
endforeach()

# What the player wrote back and a user added; then a pull brings new defaults.
file(WRITE ${WORK}/edited-config.ini "[Info]\r\nFrame = 30\r\n[StartPage]\r\nHost = http://localhost:8080/\r\n")
file(WRITE ${WORK}/edited-list.dat "#UserPresetList#\r\nmine.KLV\r\n")
file(COPY_FILE ${WORK}/edited-config.ini ${data}/config.ini)
file(COPY_FILE ${WORK}/edited-list.dat ${data}/userpresetlist.dat)
file(APPEND ${shipped}/config.ini "NewKey = 1\n")
file(APPEND ${shipped}/userpresetlist.dat "shipped.KLV\r\n")
build()
# Again after the build files are written anew, as after a change to a CMakeLists.txt.
run(${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build)
build()
expect_same(${data}/config.ini ${WORK}/edited-config.ini "a changed default replaced the user's settings")
expect_same(${data}/userpresetlist.dat ${WORK}/edited-list.dat "a changed default replaced the user's preset list")

file(REMOVE ${data}/config.ini)
build()
expect_same(${data}/config.ini ${shipped}/config.ini "a deleted settings file comes back as the default")
expect_same(${data}/userpresetlist.dat ${WORK}/edited-list.dat "the other file is kept")
file(REMOVE_RECURSE ${WORK})
