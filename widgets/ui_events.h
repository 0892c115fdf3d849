// The one way a skinned control reports to its owner: an event callback taking a record (which lives
// on the sender's stack for the call) and a tag, the address of one token per kind of event.
#pragma once

#include "platform/win/window.h"

class YUIWnd;

struct YUIEventToken {
    const char* name;
};
using YUIEventTag = const YUIEventToken*;

// Every record starts with the sender.
struct YUIEventRecord {
    YUIWnd* sender = nullptr;
};
// YUIN_SETFOCUS: the window losing the focus; YUIN_KILLFOCUS: the one gaining it.
struct YUIFocusEventRecord : YUIEventRecord {
    HWND other = nullptr;
};
// Client coordinates of the cursor.
struct YUIPointEventRecord : YUIEventRecord {
    int x = 0;
    int y = 0;
};
struct YUISliderEventRecord : YUIEventRecord {
    float value = 0.0f;
    float snapData = 0.0f; // data word of the current snap point, 0 without one
};

// The result is read only for the CHANGING tags: non-zero lets the change go ahead, 0 vetoes it.
using YUIEventHandler = int (*)(YUIEventRecord* record, YUIEventTag tag);

namespace yui_tokens {
extern const YUIEventToken LButtonDown, MouseMove, SetFocus, KillFocus, BtnDown, BtnUp, Btn2Up;
extern const YUIEventToken SliderChanging, SliderDrag, SliderRelease, SliderWheel;
extern const YUIEventToken PSliderChanging, PSliderDrag, PSliderRelease, PSliderWheel;
extern const YUIEventToken VSliderChanging, VSliderDrag, VSliderRelease, VSliderWheel;
extern const YUIEventToken ChooseChanged, ChooseClick, PlayListDblClk;
} // namespace yui_tokens

inline constexpr YUIEventTag YUIN_LBUTTONDOWN = &yui_tokens::LButtonDown;
inline constexpr YUIEventTag YUIN_MOUSEMOVE = &yui_tokens::MouseMove;
inline constexpr YUIEventTag YUIN_SETFOCUS = &yui_tokens::SetFocus;
inline constexpr YUIEventTag YUIN_KILLFOCUS = &yui_tokens::KillFocus;
inline constexpr YUIEventTag YUIN_BTN_DOWN = &yui_tokens::BtnDown;
inline constexpr YUIEventTag YUIN_BTN_UP = &yui_tokens::BtnUp;
inline constexpr YUIEventTag YUIN_BTN2_UP = &yui_tokens::Btn2Up;
inline constexpr YUIEventTag YUIN_SLIDER_CHANGING = &yui_tokens::SliderChanging;
inline constexpr YUIEventTag YUIN_SLIDER_DRAG = &yui_tokens::SliderDrag;
inline constexpr YUIEventTag YUIN_SLIDER_RELEASE = &yui_tokens::SliderRelease;
inline constexpr YUIEventTag YUIN_SLIDER_WHEEL = &yui_tokens::SliderWheel;
inline constexpr YUIEventTag YUIN_PSLIDER_CHANGING = &yui_tokens::PSliderChanging;
inline constexpr YUIEventTag YUIN_PSLIDER_DRAG = &yui_tokens::PSliderDrag;
inline constexpr YUIEventTag YUIN_PSLIDER_RELEASE = &yui_tokens::PSliderRelease;
inline constexpr YUIEventTag YUIN_PSLIDER_WHEEL = &yui_tokens::PSliderWheel;
inline constexpr YUIEventTag YUIN_VSLIDER_CHANGING = &yui_tokens::VSliderChanging;
inline constexpr YUIEventTag YUIN_VSLIDER_DRAG = &yui_tokens::VSliderDrag;
inline constexpr YUIEventTag YUIN_VSLIDER_RELEASE = &yui_tokens::VSliderRelease;
inline constexpr YUIEventTag YUIN_VSLIDER_WHEEL = &yui_tokens::VSliderWheel;
inline constexpr YUIEventTag YUIN_CHOOSE_CHANGED = &yui_tokens::ChooseChanged;
inline constexpr YUIEventTag YUIN_CHOOSE_CLICK = &yui_tokens::ChooseClick;
inline constexpr YUIEventTag YUIN_PLAYLIST_DBLCLK = &yui_tokens::PlayListDblClk;
