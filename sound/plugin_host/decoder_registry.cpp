/*
 * Picks a decoder by searching each plug-in's filter text for the upper-case extension; the first
 * match in load order wins.
 */
#include "sound/plugin_host/decoder_registry.h"

#include <cctype>

std::string MakeUpperCopy(std::string_view text) {
    std::string out(text);
    // toupper is undefined for negative values, so bytes above 127 go through unsigned char first.
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

bool FilterMatchesExtension(const char* filter, std::string_view extension) {
    if (!filter)
        return false;
    // Only the filter is upper-cased: "MP3" is found in "*.mp3", "mp3" is not.
    return MakeUpperCopy(filter).find(extension) != std::string::npos;
}

bool CDecoderRegistry::LoadDecoders() {
    // With no file decoder the CD list is left as it was.
    if (!EnumerateFileDecoders())
        return false;
    return EnumerateCDReaders();
}

namespace {
template <class Registry>
typename Registry::Interface* FindByExtension(const Registry& registry, std::string_view extension) {
    for (size_t i = 0; i < registry.Count(); ++i) {
        auto* wrapper = registry.WrapperAt(i);
        if (FilterMatchesExtension(wrapper->getFilterString(), extension))
            return wrapper;
    }
    return nullptr;
}
} // namespace

quor::IManageFile* CDecoderRegistry::FindFileDecoder(std::string_view extension) const {
    return FindByExtension(files_, extension);
}

quor::IManageCD* CDecoderRegistry::FindCDReader(std::string_view extension) const {
    return FindByExtension(cdReaders_, extension);
}
