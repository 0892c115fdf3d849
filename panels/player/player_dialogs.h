// The player bar's file dialogs: the media open filter.
#pragma once

#include <string>
#include <vector>

class CDecoderRegistry;
class IFilterString;

// The filter texts of a registry's file decoders and then its CD readers, in registry order.
std::vector<IFilterString*> MediaDecoderFilters(const CDecoderRegistry& registry);

// The media open filter: the decoders' filter (see BuildOpenFilter) with "*.mid" joined to a pattern
// list and the MIDI and play list pairs added. They go in front of the Ogg decoder's pair when there
// is one; otherwise "*.mid" joins the "All supported files" patterns and the pairs close the filter.
std::string MediaOpenFilter(const std::string& decoderFilter);
