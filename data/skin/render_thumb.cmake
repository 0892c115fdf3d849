# Renders one built-in preset's thumbnail frames: cmake -DRENDER=<render-frames> -DPRESET=<name>
#   -DSOUND=<music.wav> -DFRAMES=<folder> -DDATA=<data folder> -P render_thumb.cmake
# Every 30th of 240 frames is kept (the view's own size, 400 x 300); the skin tool takes the liveliest.
# A preset the frame tool cannot draw keeps the skin's stand-in thumbnail; that is reported, not fatal,
# and <FRAMES>/<PRESET>.drawn says which it was.
file(GLOB old ${FRAMES}/${PRESET}-*.png)
if(old)
    file(REMOVE ${old})
endif()
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env KALEVO_DATA_DIR=${DATA} SDL_VIDEODRIVER=offscreen
        ASAN_OPTIONS=detect_leaks=0 ${RENDER} ${PRESET} ${SOUND} 240 ${FRAMES} 400 300 30
    RESULT_VARIABLE result
    OUTPUT_QUIET
    ERROR_VARIABLE why)
if(NOT result EQUAL 0)
    string(STRIP "${why}" why)
    message(STATUS "${PRESET} keeps its stand-in thumbnail: ${why}")
    file(WRITE ${FRAMES}/${PRESET}.drawn "stand-in: ${why}\n")
else()
    message(STATUS "${PRESET} thumbnail frames drawn")
    file(WRITE ${FRAMES}/${PRESET}.drawn "drawn\n")
endif()
