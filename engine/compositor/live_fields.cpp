/*
 * Copies the preset values shown as on-screen text while the panels may be changing them, one
 * relaxed atomic load per field. Fields of one copy can therefore come from different moments, and
 * those not listed keep their defaults.
 */
#include "engine/compositor/live_fields.h"

#include <atomic>
#include <cstdint>

#include "engine/compositor/live_value_reads.h"

PresetData TextFields(const PresetData& live) {
    PresetData p;
    for (int PresetSettings::*field : kTextIntFields) {
        p.*field = LiveInt(live.*field);
    }
    for (float PresetSettings::*field : kTextFloatFields) {
        p.*field = LiveFloat(live.*field);
    }
    return p;
}

PresetOptions OptionFields(const PresetOptions& live) {
    PresetOptions o;
    for (std::int32_t PresetOptions::*field :
         {&PresetOptions::bMainTone, &PresetOptions::nMainAxis, &PresetOptions::nTotalShape,
          &PresetOptions::nAxisInternal, &PresetOptions::bSameFreq, &PresetOptions::freqMode,
          &PresetOptions::color, &PresetOptions::colorPercent, &PresetOptions::bSizeFreeze,
          &PresetOptions::waveType, &PresetOptions::bFillInside, &PresetOptions::bSmoothOutline}) {
        o.*field = LiveInt(live.*field);
    }
    o.fFadeInTime = LiveFloat(live.fFadeInTime);
    // An 8-bit field needs its own load: passed to LiveInt it would convert to a temporary int,
    // and the atomic read would be of that copy.
    o.cFadeSize = std::atomic_ref<const std::int8_t>(live.cFadeSize).load(std::memory_order_relaxed);
    return o;
}
