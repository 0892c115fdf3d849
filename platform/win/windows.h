// The whole window system in one include.
#pragma once

#include "platform/win/cursor.h"
#include "platform/win/focus.h"
#include "platform/win/icon.h"
#include "platform/win/input.h"
#include "platform/win/menu.h"
#include "platform/win/message.h"
#include "platform/win/message_box.h"
#include "platform/win/paint.h"
#include "platform/win/window.h"
#include "platform/win/window_pos.h"
#include "platform/win/window_tree.h"
