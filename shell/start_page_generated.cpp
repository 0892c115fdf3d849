#include "shell/start_page_generated.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Whether "content" appears in `text`, in any case.
bool NamesContent(std::string_view text) {
    constexpr std::string_view kName = "content";
    for (std::size_t at = 0; at + kName.size() <= text.size(); ++at) {
        std::size_t k = 0;
        while (k < kName.size() && std::tolower(static_cast<unsigned char>(text[at + k])) == kName[k]) {
            ++k;
        }
        if (k == kName.size()) {
            return true;
        }
    }
    return false;
}

} // namespace

TextCost GeneratedTextCost(std::string_view text) {
    TextCost cost;
    cost.characters = static_cast<double>(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The library splits generated text at spaces and tabs only; every blank counted apart is
        // the most boxes the text can make.
        if (IsBlank(text[i]) || i == 0 || IsBlank(text[i - 1])) {
            ++cost.boxes;
        }
    }
    return cost;
}

unsigned PseudoPartsOf(std::string_view selector) {
    if (selector.find(':') == std::string_view::npos) {
        return 0;
    }
    std::string text;
    for (const char c : selector) {
        if (!IsBlank(c)) {
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    unsigned parts = 0;
    if (text.find(":before") != std::string::npos) {
        parts |= kBeforePart;
    }
    if (text.find(":after") != std::string::npos) {
        parts |= kAfterPart;
    }
    return parts;
}

bool ContentOf(std::string_view block, DeclaredContent* content) {
    *content = {};
    if (!NamesContent(block)) {
        return false;
    }
    bool found = false;
    // The library splits a block at the semicolons outside quotes of either kind. A declaration that
    // names "content" anywhere counts as a whole: a quote this split pairs otherwise cannot hide one.
    std::size_t start = 0;
    char quote = 0;
    for (std::size_t i = 0; i <= block.size(); ++i) {
        const char c = i < block.size() ? block[i] : ';';
        if (quote) {
            quote = c == quote ? 0 : quote;
            if (i < block.size()) {
                continue;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
            continue;
        }
        if (c != ';') {
            continue;
        }
        const std::string declaration = Lower(block.substr(start, i - start));
        start = i + 1;
        if (declaration.find("content") == std::string::npos) {
            continue;
        }
        found = true;
        const std::size_t colon = declaration.find(':');
        // The library trims the value; the braces of the block are no part of it.
        std::string_view value =
            std::string_view(declaration).substr(colon == std::string::npos ? 0 : colon + 1);
        while (!value.empty() && (IsBlank(value.front()) || value.front() == '{')) {
            value.remove_prefix(1);
        }
        while (!value.empty() && (IsBlank(value.back()) || value.back() == '}')) {
            value.remove_suffix(1);
        }
        const TextCost written = GeneratedTextCost(value);
        content->written.boxes += written.boxes;
        content->written.characters += written.characters;
        content->functions += static_cast<unsigned>(std::count(value.begin(), value.end(), '('));
        content->inherits = content->inherits || value.find("inherit") != std::string_view::npos;
    }
    return found;
}

TextCost LargestAttribute(const GumboElement& element) {
    TextCost largest;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
        const TextCost cost = GeneratedTextCost(attribute->value);
        largest.boxes = std::max(largest.boxes, cost.boxes);
        largest.characters = std::max(largest.characters, cost.characters);
    }
    return largest;
}

TextCost CharacterBoxes(std::string_view text, std::size_t* pieces) {
    TextCost cost;
    cost.characters = static_cast<double>(text.size());
    std::size_t runs = 0;
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const bool isBlank = IsBlank(text[i]);
        if (i == 0 || isBlank != blank) {
            ++runs;
            blank = isBlank;
        }
        if (isBlank) {
            ++cost.boxes;
        } else if ((lead & 0xF0) == 0xE0 && i + 2 < text.size()) {
            const unsigned codepoint = ((lead & 0x0Fu) << 12) |
                                       ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                       (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            if (codepoint >= 0x4E00 && codepoint <= 0x9FCC) {
                ++cost.boxes;
            }
        }
    }
    *pieces = runs;
    return cost;
}

double MarkerCharacters(long long index, bool roman) {
    // The library counts on in an int from the list's start, which wraps past its range.
    const auto number = static_cast<std::int32_t>(static_cast<std::uint32_t>(index));
    // Roman numerals are the longest: an M for every thousand, then at most 12 letters and a dot.
    // Other numbers are at most 11 digits or 7 letters, and a dot.
    return roman && number > 0 ? number / 1000 + 16.0 : 16.0;
}

int ListStart(const GumboElement& list) {
    const GumboAttribute* start = gumbo_get_attribute(&list.attributes, "start");
    // Read as atoi reads it: a strtol converted to int.
    return start ? static_cast<int>(std::strtol(start->value, nullptr, 10)) : 1;
}
