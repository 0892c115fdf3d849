// The window tree: parents, owners, z-order and the searches over them.
#pragma once

#include "platform/win/window.h"

// GetWindow relations.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// GetAncestor relations.
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// The parent of a child window, the owner of a top-level window (as on Windows).
HWND GetParent(HWND hwnd);
// Makes `hwnd` a child of `parent` (or top-level with null); returns the previous parent. The caller sets
// WS_CHILD to match, as on Windows.
HWND SetParent(HWND hwnd, HWND parent);
HWND GetAncestor(HWND hwnd, UINT flags);
BOOL IsChild(HWND parent, HWND hwnd);
// Siblings in z-order (topmost first); GW_CHILD is the topmost child.
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND hwnd);
// Top-level windows in z-order, topmost first. Enumeration stops when the callback answers FALSE.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
// Top-level windows of one thread (0 for the calling thread), in z-order.
BOOL EnumThreadWindows(std::uint64_t threadId, WNDENUMPROC proc, LPARAM lParam);
// Every descendant, depth first, each parent before its children, siblings in z-order.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// Top-level window by class and/or name (null matches anything).
HWND FindWindow(const char* className, const char* windowName);
// The visible window under a screen point: window regions and hidden windows let the point through,
// disabled children give it to their parent.
HWND WindowFromPoint(POINT screenPoint);
// The child of `parent` (or `parent` itself) that holds a point in `parent`'s client coordinates.
HWND ChildWindowFromPoint(HWND parent, POINT point);
int GetClassName(HWND hwnd, char* buffer, int size);
// The child of `dialog` whose id (GWLP_ID) is `id`.
HWND GetDlgItem(HWND dialog, int id);
