// The list window the main window's edit keys act on: the preset list from the start, then the list
// a panel last showed or the user last clicked.
#pragma once

class YUIWnd;

extern YUIWnd* ActiveList;
