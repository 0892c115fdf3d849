// An image file held in memory; it owns its bytes.
#pragma once

#include <memory>

struct ImageBytes {
    std::unique_ptr<char[]> data;
    int size = 0;
};
