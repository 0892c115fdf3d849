# Puts a default settings file where the data folder has none:
#   cmake -DSHIPPED=<default> -DINSTALLED=<file in the data folder> -DSTAMP=<stamp> -DDEPFILE=<depfile>
#     -P install_default.cmake
# Whatever stands at INSTALLED is kept: the player's or a user's file, one the building user cannot
# read (left by a run as another user), a link, dangling or not, a folder. A test before the rename
# would miss some (EXISTS is false for an unreadable file and a dangling link) and could be outrun, so
# the rename itself refuses to replace: NO_REPLACE makes a hard link, which fails wherever any entry
# stands under the name.
get_filename_component(folder "${INSTALLED}" DIRECTORY)
get_filename_component(name "${INSTALLED}" NAME)
# Written beside and renamed, so that a build stopped half way leaves no partial file to keep.
set(written "${folder}/.${name}.default")
file(COPY_FILE "${SHIPPED}" "${written}" RESULT copied)
if(copied)
    message(FATAL_ERROR "cannot copy ${SHIPPED}: ${copied}")
endif()
file(RENAME "${written}" "${INSTALLED}" RESULT renamed NO_REPLACE)
# Left beside only where something stands under the name, or where the rename failed.
file(REMOVE "${written}")
if(renamed AND NOT renamed STREQUAL "NO_REPLACE")
    message(FATAL_ERROR "cannot put ${INSTALLED}: ${renamed}")
endif()
if(renamed STREQUAL "0")
    message(NOTICE "Putting the default ${name} in the data folder")
endif()

# The build runs the step again where the file in the data folder is missing (an input learnt from a
# depfile that cannot be found makes the stamp out of date, where a declared one would stop the build)
# or newer than the stamp, after the player wrote it back: the rename above keeps it then, and the
# build after runs nothing.
function(depfile_escaped path out)
    string(REPLACE "$" "$$" path "${path}")
    string(REPLACE "#" "\\#" path "${path}")
    string(REPLACE " " "\\ " path "${path}")
    set(${out} "${path}" PARENT_SCOPE)
endfunction()
depfile_escaped("${STAMP}" stamp)
depfile_escaped("${INSTALLED}" input)
file(WRITE "${DEPFILE}" "${stamp}: ${input}\n")
file(TOUCH "${STAMP}")
