// Each picture list of the preset panel has a counterpart in the library panel and the other way
// round: dragging cells out of one shows the other and drops copies there.
#pragma once

class UILibraryFrame;
class UISetFrame;

// Sets every list's counterpart hook and lets a file drop on any list refresh the library's page
// buttons. Both panels must outlive the lists' use of the hooks.
void JoinListCounterparts(UISetFrame& set, UILibraryFrame& library);
// Undoes the page-button hook when the library goes.
void ReleaseListCounterparts();
