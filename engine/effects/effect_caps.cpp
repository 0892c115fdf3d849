/*
 * Fills a control record by clearing first and setting afterwards; entries skipped by the clearing
 * keep their earlier values.
 */
#include "engine/effects/effect_caps.h"

ControlEnableRecord* WriteCaps(ControlEnableRecord* rec, std::initializer_list<int> enabled) {
    for (int i = 0; i <= 30; ++i) {
        if (i != 24 && i != 28 && i != kEnablePresetApplied) {
            rec->entries[i] = 0;
        }
    }
    for (int i : enabled) {
        rec->entries[i] = 1;
    }
    return rec;
}
