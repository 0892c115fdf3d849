/*
 * Defines the one shared ActiveList pointer, null until it is assigned.
 */
#include "panels/player/active_list.h"

YUIWnd* ActiveList = nullptr;
