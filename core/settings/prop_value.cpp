/*
 * Stores, measures and converts a value whose type is whichever alternative the variant holds.
 * Each getter asks for the alternatives it accepts and falls back to false, zero or null, so a
 * wrong type is never an error. Numbers cross only among bool, int and float: a double reads as 0
 * through AsInt and AsFloat and needs AsDouble.
 */
#include "core/settings/prop_value.h"

PropValue::PropValue(const char* text) {
    SetString(text);
}

void PropValue::SetString(const char* text) {
    if (text == nullptr) {
        data_ = std::monostate{};
    } else {
        data_ = std::string(text);
    }
}

void PropValue::Assign(const PropValue& other) {
    if (this != &other) {
        data_ = other.data_;
    }
}

unsigned PropValue::GetDataSize() const {
    switch (GetType()) {
    case PROP_BOOL:
        return 1;
    case PROP_INT:
    case PROP_FLOAT:
        return 4;
    case PROP_DOUBLE:
    case PROP_POINT:
        return 8;
    case PROP_RECT:
        return 16;
    case PROP_STRING:
        // The extra byte counts the terminator, so an empty string has size 1 and differs from
        // type none, which has 0.
        return static_cast<unsigned>(std::get<std::string>(data_).size() + 1);
    case PROP_NONE:
        break;
    }
    return 0;
}

bool PropValue::AsBool() const {
    if (const bool* b = std::get_if<bool>(&data_)) {
        return *b;
    }
    if (const int* i = std::get_if<int>(&data_)) {
        // Only 1 is true; an int of 2 or -1 reads as false.
        return *i == 1;
    }
    return false;
}

int PropValue::AsInt() const {
    if (const int* i = std::get_if<int>(&data_)) {
        return *i;
    }
    if (const bool* b = std::get_if<bool>(&data_)) {
        return *b ? 1 : 0;
    }
    if (const float* f = std::get_if<float>(&data_)) {
        // Truncated toward zero; a float beyond the int range has no int value.
        if (*f > -2147483648.0f && *f < 2147483648.0f) {
            return static_cast<int>(*f);
        }
        // NaN fails both comparisons and ends here too.
        return 0;
    }
    return 0;
}

float PropValue::AsFloat() const {
    if (const float* f = std::get_if<float>(&data_)) {
        return *f;
    }
    if (const int* i = std::get_if<int>(&data_)) {
        // Above 16777216 a float cannot hold every int: 16777217 becomes 16777216.
        return static_cast<float>(*i);
    }
    if (const bool* b = std::get_if<bool>(&data_)) {
        return *b ? 1.0f : 0.0f;
    }
    return 0.0f;
}

double PropValue::AsDouble() const {
    const double* d = std::get_if<double>(&data_);
    return d ? *d : 0.0;
}

POINT PropValue::AsPoint() const {
    const POINT* p = std::get_if<POINT>(&data_);
    return p ? *p : POINT{};
}

RECT PropValue::AsRect() const {
    const RECT* r = std::get_if<RECT>(&data_);
    return r ? *r : RECT{};
}

const char* PropValue::AsString() const {
    const std::string* s = std::get_if<std::string>(&data_);
    return s ? s->c_str() : nullptr;
}
