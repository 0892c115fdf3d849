# The frame identity check: every built-in preset drawn for 30 frames of the thumbnail music at 512 x 512
# (the whole render target, one view pixel per target pixel) must give the recorded pictures byte for
# byte. cmake -DTHUMBSOUND=<kalevo_thumbsound> -DHASHES=<frame-hashes> -DLIST=<recorded list>
#   -DWORK=<folder> -P frame_identity.cmake
# After a change that is meant to alter the pictures, record the list again with each compiler (g++:
# frame_hashes.txt, clang: frame_hashes_clang.txt):
#   frame-hashes music.wav 30 512 512 > tests/tools/render-frames/frame_hashes.txt
execute_process(COMMAND ${THUMBSOUND} ${WORK}/identity-music.wav RESULT_VARIABLE made)
if(NOT made EQUAL 0)
    message(FATAL_ERROR "cannot write the music: ${made}")
endif()
execute_process(COMMAND ${HASHES} ${WORK}/identity-music.wav 30 512 512 --check ${LIST} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
    message(FATAL_ERROR "the presets no longer draw the recorded frames")
endif()
