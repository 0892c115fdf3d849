// The open dialog's filter of music files, made from the filter texts of the file decoders.
#pragma once

#include <string>
#include <vector>

class CDecoderRegistry;
class IFilterString;

// "All supported files" with every decoder's patterns joined by ';', then each decoder's own
// description and pattern fields; every field ends with "|". Decoders without a filter text add
// nothing.
std::string BuildOpenFilter(const std::vector<IFilterString*>& filters);
// The filter texts of a registry's file decoders, in registry order.
std::vector<IFilterString*> FileDecoderFilters(const CDecoderRegistry& registry);
