/*
 * Pins down how a tagged value converts between types, what type and size it reports, and who owns
 * its text. Tables of values drive the first two tests, and the last one follows a string through
 * copying, assignment and replacement. A conversion that makes no sense yields zero, false or a
 * null string instead of an error, so callers who must tell the cases apart have to look at the
 * type first.
 */
#include "core/settings/prop_value.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

PropValue Bool(bool b) {
    PropValue v;
    v.SetBool(b);
    return v;
}

struct ConversionCase {
    const char* name;
    PropValue value;
    bool asBool;
    int asInt;
    float asFloat;
    double asDouble;
};

TEST(PropValue, ConvertsBetweenTypesAsTheCallersExpect) {
    // As a bool, an int is true only when it is exactly 1, so 2 gives false. Floats lose their
    // fraction toward zero, -2.9 becoming -2, and one outside the int range, such as 1e20, gives
    // 0. Doubles convert neither to nor from the other types.
    const ConversionCase cases[] = {
        {"none", PropValue(), false, 0, 0.0f, 0.0},
        {"true", Bool(true), true, 1, 1.0f, 0.0},
        {"false", Bool(false), false, 0, 0.0f, 0.0},
        {"int 1", PropValue(1), true, 1, 1.0f, 0.0},
        {"int 2", PropValue(2), false, 2, 2.0f, 0.0},
        {"int -7", PropValue(-7), false, -7, -7.0f, 0.0},
        {"float 2.9", PropValue(2.9f), false, 2, 2.9f, 0.0},
        {"float -2.9", PropValue(-2.9f), false, -2, -2.9f, 0.0},
        {"float 1e20", PropValue(1e20f), false, 0, 1e20f, 0.0},
        {"double 3.5", PropValue(3.5), false, 0, 0.0f, 3.5},
        {"point", PropValue(POINT{3, 4}), false, 0, 0.0f, 0.0},
        {"rect", PropValue(RECT{1, 2, 3, 4}), false, 0, 0.0f, 0.0},
        // A string is never read as a number, whatever its text.
        {"string 123", PropValue("123"), false, 0, 0.0f, 0.0},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(c.value.AsBool(), c.asBool) << c.name;
        EXPECT_EQ(c.value.AsInt(), c.asInt) << c.name;
        EXPECT_EQ(c.value.AsFloat(), c.asFloat) << c.name;
        EXPECT_EQ(c.value.AsDouble(), c.asDouble) << c.name;
        // The accessors that do not match the stored type return null or zeroed members.
        if (c.value.GetType() != PROP_STRING) {
            EXPECT_EQ(c.value.AsString(), nullptr) << c.name;
        }
        if (c.value.GetType() != PROP_POINT) {
            EXPECT_EQ(c.value.AsPoint().x, 0) << c.name;
        }
        if (c.value.GetType() != PROP_RECT) {
            EXPECT_EQ(c.value.AsRect().right, 0) << c.name;
        }
    }
    EXPECT_EQ(PropValue(POINT{3, 4}).AsPoint().y, 4);
    EXPECT_EQ(PropValue(RECT{1, 2, 3, 4}).AsRect().bottom, 4);
    EXPECT_STREQ(PropValue("123").AsString(), "123");
}

TEST(PropValue, ReportsTypeAndDataSize) {
    // The size of a string counts its terminator, so "hello" takes 6 and "" takes 1. A null
    // pointer gives an untyped value of size 0, unlike the empty string.
    struct {
        PropValue value;
        PropType type;
        unsigned size;
    } cases[] = {
        {PropValue(), PROP_NONE, 0},        {Bool(true), PROP_BOOL, 1},
        {PropValue(5), PROP_INT, 4},        {PropValue(1.0f), PROP_FLOAT, 4},
        {PropValue(1.0), PROP_DOUBLE, 8},   {PropValue(POINT{}), PROP_POINT, 8},
        {PropValue(RECT{}), PROP_RECT, 16}, {PropValue("hello"), PROP_STRING, 6},
        {PropValue(""), PROP_STRING, 1},    {PropValue(static_cast<const char*>(nullptr)), PROP_NONE, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.GetType(), c.type);
        EXPECT_EQ(c.value.GetDataSize(), c.size) << c.type;
    }
}

TEST(PropValue, CopiesOwnTheirText) {
    PropValue a("first");
    PropValue b(a);
    PropValue c;
    c = a;
    a.SetString("changed");
    EXPECT_STREQ(b.AsString(), "first");
    EXPECT_STREQ(c.AsString(), "first");
    // Different addresses prove separate buffers; equal text alone would also hold for a shared
    // one.
    EXPECT_NE(b.AsString(), c.AsString());

    PropValue& self = c;
    // An assignment that freed its old text before copying would destroy its own source here.
    c = self; // self-assignment keeps the value
    EXPECT_STREQ(c.AsString(), "first");

    // Replacing a string by an int drops the text (the sanitizer checks nothing leaks).
    b.SetInt(4);
    EXPECT_EQ(b.GetType(), PROP_INT);
    EXPECT_EQ(b.AsString(), nullptr);
    // Assign must also work on a value that currently holds no string.
    b.Assign(a);
    EXPECT_STREQ(b.AsString(), "changed");
}

} // namespace
