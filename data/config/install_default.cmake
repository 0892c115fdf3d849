# Puts a default settings file where the data folder has none:
#   cmake -DSHIPPED=<default> -DINSTALLED=<file in the data folder> -P install_default.cmake
# Whatever stands at INSTALLED (the player's or a user's file, even a link or a folder) is kept.
if(EXISTS "${INSTALLED}" OR IS_SYMLINK "${INSTALLED}")
    return()
endif()
get_filename_component(folder "${INSTALLED}" DIRECTORY)
get_filename_component(name "${INSTALLED}" NAME)
# Written beside and renamed, so that a build stopped half way leaves no partial file to keep.
file(COPY_FILE "${SHIPPED}" "${folder}/.${name}.default" RESULT copied)
if(copied)
    message(FATAL_ERROR "cannot copy ${SHIPPED}: ${copied}")
endif()
file(RENAME "${folder}/.${name}.default" "${INSTALLED}")
