// The hover tips of the player bar and the preset panel, registered on the main window's shared tip
// once their controls exist.
#pragma once

class UIMainFrame;
class UISetFrame;

void AddPlayerBarTips(UIMainFrame& bar);
void AddSetFrameTips(UISetFrame& panel);
