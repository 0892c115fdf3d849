// The font files fontconfig offers for a list of families, a weight and a style: the best match,
// and for a character the best match lacks, the first file in the same order that has it. The order
// is asked for once and kept, not matched again for every character: a page of thousands of
// characters its families' first font lacks would otherwise cost a full match each.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "platform/gdi/internal/font_files.h"

namespace gdi {

struct FamilyRequest {
    std::vector<std::string> families; // best first
    int weight = 400;                  // as a logical font gives it (FW_*)
    bool italic = false;
};

struct MatchedFile {
    FontFileId file = kNoFontFile;
    int weight = FC_WEIGHT_REGULAR; // fontconfig's weight of the file
    int slant = FC_SLANT_ROMAN;     // and its slant: a face with no italic is drawn slanted for one
};

MatchedFile BestFile(const FamilyRequest& request);

// Held as plain pages of characters, not as fontconfig's sets: a set keeps its parts by offsets
// the leak checker cannot follow, and a face may outlive the library's shutdown at exit.
class FamilyOrder {
public:
    explicit FamilyOrder(const FamilyRequest& request);

    // The first file in the families' order whose characters include `c`; none when no file has it.
    MatchedFile Covering(char32_t c) const;
    // What the order holds.
    std::size_t Bytes() const;

private:
    // 256 characters from `base`, one bit each.
    struct Page {
        std::uint32_t base = 0;
        std::array<std::uint32_t, 8> bits{};
    };
    struct Added {
        MatchedFile file;
        std::vector<Page> pages; // the characters no file before it has, by base
    };
    std::vector<Added> order_;
};

} // namespace gdi
