# Renders the built-in presets' thumbnail frames: cmake -DRENDER=<render-frames> -DSOUND=<music.wav>
#   -DFRAMES=<folder> -DDATA=<data folder> -P render_thumbs.cmake
# Every 30th of 240 frames is kept (the view's own size, 400 x 300); the skin tool takes the liveliest.
# A preset the frame tool cannot draw keeps the skin's stand-in thumbnail; that is reported, not fatal.
foreach(n RANGE 1 20)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env KALEVO_DATA_DIR=${DATA} SDL_VIDEODRIVER=offscreen
            ASAN_OPTIONS=detect_leaks=0 ${RENDER} Preset${n} ${SOUND} 240 ${FRAMES} 400 300 30
        RESULT_VARIABLE result
        OUTPUT_QUIET
        ERROR_VARIABLE why)
    if(NOT result EQUAL 0)
        string(STRIP "${why}" why)
        message(STATUS "Preset${n} keeps its stand-in thumbnail: ${why}")
    else()
        message(STATUS "Preset${n} thumbnail frames drawn (${n} of 20)")
    endif()
endforeach()
