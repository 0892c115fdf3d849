/*
 * Declares the lookup from a class name to its shared, read-only record.
 */
#pragma once

#include "platform/win/internal/window_object.h"

namespace win {

std::shared_ptr<const WindowClass> FindClass(const char* name);

} // namespace win
