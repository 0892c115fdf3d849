// The two flame effects. "ColorStove": every note has a burner on a ring seen from above at a
// slant, at the angle of its pitch; each new shape is thrown up from its burner like a flame,
// rising and falling under gravity faster and higher the louder the note, while it fades in and
// out; the ring turns by 30 degrees every 3000 shapes. "Cosmos": the same throw seen straight from
// above and aimed inwards, so that each shape crosses a small ring through its centre; every tenth
// shape turns the ring against the side its sound comes from.
#pragma once

#include <cstdint>

#include "engine/effects/shape_effect.h"

// The turn of a flame ring, shared by every instance of one effect class (and so by both screens).
struct FlameRing {
    std::uint16_t rotation = 3;
    std::uint16_t count = 0;
};

class CColorStoveEffect : public CShapeEffect {
public:
    CColorStoveEffect() = default;

    ControlEnableRecord* GetCaps(ControlEnableRecord* rec, const PresetData* preset) override;
    // The standard going live, each shape first given its place on the turning ring.
    bool AddShapes(ShapeRecord* records, int count) override;
    ShapeState FadeShape(const ShapeRecord& shape, double now) override;

    static FlameRing Ring;

    // The slant of the view (180 - Tilt weights depth, Tilt - 90 height) and the throw, in degrees.
    int Tilt = 150;
    int LaunchAngle = 90;

protected:
    CColorStoveEffect(int tilt, int launchAngle) : Tilt(tilt), LaunchAngle(launchAngle) {}

    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    std::uint8_t& GroupCounter() override;
    // Advances the class's ring for one new shape; returns the ring's rotation for it.
    virtual int TurnRing(const ShapeRecord& shape);
};

class CCosmosEffect : public CColorStoveEffect {
public:
    CCosmosEffect() : CColorStoveEffect(90, 135) {}

    ShapeState FadeShape(const ShapeRecord& shape, double now) override;

    static FlameRing Ring;

protected:
    void PlaceShape(ShapeRecord& shape, const NoteRecord& note) override;
    std::uint8_t& GroupCounter() override;
    int TurnRing(const ShapeRecord& shape) override;
};
