/*
 * Defines the one object behind each event tag. A tag is that object's address, so events differ
 * by pointer and not by their text. The header must stay included: its extern declarations give
 * these constants external linkage, which const objects at namespace scope otherwise lack.
 */
#include "widgets/ui_events.h"

namespace yui_tokens {
const YUIEventToken LButtonDown{"YUIN_LBUTTONDOWN"}, MouseMove{"YUIN_MOUSEMOVE"}, SetFocus{"YUIN_SETFOCUS"},
    KillFocus{"YUIN_KILLFOCUS"}, BtnDown{"YUIN_BTN_DOWN"}, BtnUp{"YUIN_BTN_UP"}, Btn2Up{"YUIN_BTN2_UP"};
const YUIEventToken SliderChanging{"YUIN_SLIDER_CHANGING"}, SliderDrag{"YUIN_SLIDER_DRAG"},
    SliderRelease{"YUIN_SLIDER_RELEASE"}, SliderWheel{"YUIN_SLIDER_WHEEL"};
const YUIEventToken PSliderChanging{"YUIN_PSLIDER_CHANGING"}, PSliderDrag{"YUIN_PSLIDER_DRAG"},
    PSliderRelease{"YUIN_PSLIDER_RELEASE"}, PSliderWheel{"YUIN_PSLIDER_WHEEL"};
const YUIEventToken VSliderChanging{"YUIN_VSLIDER_CHANGING"}, VSliderDrag{"YUIN_VSLIDER_DRAG"},
    VSliderRelease{"YUIN_VSLIDER_RELEASE"}, VSliderWheel{"YUIN_VSLIDER_WHEEL"};
const YUIEventToken ChooseChanged{"YUIN_CHOOSE_CHANGED"}, ChooseClick{"YUIN_CHOOSE_CLICK"},
    PlayListDblClk{"YUIN_PLAYLIST_DBLCLK"};
} // namespace yui_tokens
