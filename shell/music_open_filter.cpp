/*
 * Builds the open dialog's filter in two steps: FileDecoderFilters collects the decoders that
 * offer a filter text, and BuildOpenFilter splits those texts and joins them into one. The
 * collected pointers refer to the decoders themselves, so these must still exist when the filter
 * is built.
 */
#include "shell/music_open_filter.h"

#include <cstddef>

#include "sound/plugin_api/audio_plugin.h"
#include "sound/plugin_host/decoder_registry.h"

namespace {

// The fields of a "description|patterns|" text; a last field without its "|" counts too.
std::vector<std::string> SplitFields(const std::string& text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // A closing "|" adds no empty field, but an empty field between two bars is kept; dropping it
    // would shift descriptions and patterns against each other.
    while (start < text.size()) {
        const std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            fields.push_back(text.substr(start));
            break;
        }
        fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return fields;
}

} // namespace

std::string BuildOpenFilter(const std::vector<IFilterString*>& filters) {
    std::string patterns;
    std::string fields;
    for (IFilterString* filter : filters) {
        const char* text = filter ? filter->getFilterString() : nullptr;
        if (!text) {
            continue;
        }
        const std::vector<std::string> parts = SplitFields(text);
        for (std::size_t i = 0; i < parts.size(); ++i) {
            fields += parts[i] + "|";
            // Fields at odd positions are patterns. "A|*.a|" and "B|*.b|" give "All supported
            // files|*.a;*.b|A|*.a|B|*.b|".
            if (i % 2 == 1) {
                patterns += (patterns.empty() ? "" : ";") + parts[i];
            }
        }
    }
    return "All supported files|" + patterns + "|" + fields;
}

std::vector<IFilterString*> FileDecoderFilters(const CDecoderRegistry& registry) {
    std::vector<IFilterString*> filters;
    for (std::size_t i = 0; i < registry.FileDecoderCount(); ++i) {
        // Every decoder the registry binds also answers for its filter text.
        if (auto* filter = dynamic_cast<IFilterString*>(registry.DecoderAt(i))) {
            filters.push_back(filter);
        }
    }
    return filters;
}
