// One value of one of seven types, tagged with its type: what the settings store hands out for every
// typed setting, and what the choose boxes and the play list keep per row.
#pragma once

#include "platform/base/types.h"

#include <string>
#include <variant>

enum PropType : int {
    PROP_NONE = 0,
    PROP_BOOL = 1,
    PROP_INT = 2,
    PROP_FLOAT = 3,
    PROP_DOUBLE = 4,
    PROP_POINT = 5,
    PROP_RECT = 6,
    PROP_STRING = 7,
};

class PropValue {
public:
    PropValue() = default;
    explicit PropValue(int value) : data_(value) {}
    explicit PropValue(float value) : data_(value) {}
    explicit PropValue(double value) : data_(value) {}
    explicit PropValue(POINT value) : data_(value) {}
    explicit PropValue(RECT value) : data_(value) {}
    // A null text gives a value of type none.
    explicit PropValue(const char* text);
    PropValue(const PropValue&) = default;
    PropValue(PropValue&&) noexcept = default;
    PropValue& operator=(const PropValue& other) {
        Assign(other);
        return *this;
    }
    PropValue& operator=(PropValue&&) noexcept = default;
    virtual ~PropValue() = default;

    void Clear() { data_ = std::monostate{}; }
    void SetBool(bool value) { data_ = value; }
    void SetInt(int value) { data_ = value; }
    void SetFloat(float value) { data_ = value; }
    void SetDouble(double value) { data_ = value; }
    void SetPoint(POINT value) { data_ = value; }
    void SetRect(RECT value) { data_ = value; }
    // Keeps a copy of the text; a null text gives type none.
    void SetString(const char* text);
    void Assign(const PropValue& other);

    PropType GetType() const { return static_cast<PropType>(data_.index()); }
    // 1 for bool, 4 for int and float, 8 for double and point, 16 for a rectangle, length + 1 for a
    // string, 0 for none.
    unsigned GetDataSize() const;

    // Conversions for callers that want one type whatever the value holds. A string and an int never
    // stand for each other: the int of a string is 0, the string of anything but a string is null.
    bool AsBool() const;
    int AsInt() const;
    float AsFloat() const;
    double AsDouble() const;
    POINT AsPoint() const;
    RECT AsRect() const;
    // Owned by the value and valid while it is unchanged.
    const char* AsString() const;

private:
    // The alternatives are in the order of PropType, so the index is the type.
    std::variant<std::monostate, bool, int, float, double, POINT, RECT, std::string> data_;
};
