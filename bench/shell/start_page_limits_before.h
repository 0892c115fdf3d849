// The start page check as it stood before it counted the text the style sheets and lists add, kept
// to time its successor against on ordinary pages.
#pragma once

#include <string>
#include <string_view>

bool StartPageWithinLimitsBefore(std::string_view html, std::string* why);
