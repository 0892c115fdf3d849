// What the panels and preset application ask of an effect, by the effect name a preset carries:
// which controls apply to it and which of the preset panel's lists it uses. One record per effect
// type, so a question is answered in one place instead of by comparing names where it is asked.
#pragma once

#include <string>

struct EffectTraits {
    // With more than one shape the preview offers the two response-frequency handles.
    bool responseHandles;
    // The display control panel's Width and Height sliders apply.
    bool sizedArea;
    // Its shapes zoom or flow: the zoom and flow buttons and the zoom-flow speed slider apply, and
    // the fade-in slider gives up its place.
    bool zoomFlow;
    // The scale-out slider takes the animated-shape speed slider's place.
    bool scaleOut;
    // The add-on panel's same-frequency and shape-position buttons apply.
    bool shapePositions;
    // The add-on panel's size-freeze button applies.
    bool sizeFreeze;
    // It draws outlines: the wave modes, fill inside and smooth outline apply.
    bool outlines;
    // Applying it turns the preset panel from its shape list to its preset list.
    bool leavesShapeList;
};

// The traits of the effect named exactly `effectName`; a name of no effect gets the traits an
// effect has that asks for none of the special places (size freeze and outlines apply).
const EffectTraits& EffectTraitsOf(const std::string& effectName);
