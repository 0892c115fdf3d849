// Paging a panel's shown list with the mouse wheel: a whole notch up (+120 or more) shows the
// previous page, a whole notch down (-120 or less) the next; smaller steps page nothing.
#pragma once

template <typename Panel>
void PageByWheel(Panel& panel, short delta) {
    if (delta >= 120) {
        panel.PrevPage();
    } else if (delta <= -120) {
        panel.NextPage();
    }
}
