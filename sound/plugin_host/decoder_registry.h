// File decoders and CD-track readers found in the program folder, looked up by a file's extension
// through their filter texts.
#pragma once

#include <string>
#include <string_view>

#include "sound/plugin_host/plugin_registry.h"
#include "sound/plugin_host/plugin_wrappers.h"

// Upper-case copy, character by character with the C library's toupper.
std::string MakeUpperCopy(std::string_view text);

// True when the upper-cased filter text contains `extension` as a plain substring (the caller passes
// it upper-cased, without the dot). An empty extension matches any filter; a null filter none.
bool FilterMatchesExtension(const char* filter, std::string_view extension);

class CDecoderRegistry {
public:
    // The file decoders and, only when there is one, the CD readers; true when both lists are filled.
    bool LoadDecoders();
    bool EnumerateFileDecoders() { return files_.EnumeratePlugins(); }
    bool EnumerateCDReaders() { return cdReaders_.EnumeratePlugins(); }

    // The first decoder whose filter contains the extension, or null.
    quor::IManageFile* FindFileDecoder(std::string_view extension) const;
    quor::IManageCD* FindCDReader(std::string_view extension) const;
    quor::IManageFile* DecoderAt(size_t index) const { return files_.At(index); }
    size_t FileDecoderCount() const { return files_.Count(); }
    quor::IManageCD* CDReaderAt(size_t index) const { return cdReaders_.At(index); }
    size_t CDReaderCount() const { return cdReaders_.Count(); }

private:
    // Destroyed in reverse: the CD readers first, then the file decoders.
    PluginRegistry<CManageFilePlugin> files_;
    PluginRegistry<CManageCDPlugin> cdReaders_;
};
