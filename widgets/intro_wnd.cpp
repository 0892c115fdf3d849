/*
 * The window name given at creation selects a mode, and later calls branch on it: Restart plays
 * the film or goes back to the first picture, and clicks turn pages in help mode alone. Pictures
 * collect in one vector, with `current` naming the one copied to the display. Help counts its
 * clicks in `page`, apart from `current`, and a click after the last page hides the window and
 * brings up whichever window the shell's state calls for.
 */
#include "widgets/intro_wnd.h"

#include "platform/win/windows.h"

#include <cstring>

YUIIntroWnd::~YUIIntroWnd() {
    if (film) {
        film->Close();
        film.reset();
    }
    DeletePictures();
}

BOOL YUIIntroWnd::Create(const char* windowName, DWORD style, int left, int top, int right, int bottom,
                         HWND parent, UINT id) {
    if (!CreateOfClass("YUIIntroWnd", windowName, style, left, top, right, bottom, parent, id)) {
        return FALSE;
    }
    // A null name becomes "", which matches no role: the window is still created and TRUE
    // returned, but mode stays kNone and Restart does nothing.
    const char* name = windowName ? windowName : "";
    if (std::strcmp(name, "IntroAviWnd") == 0) {
        const std::string file = GetWidgetShell().ProgramFolder() + "/introreel.dll";
        film = GetWidgetShell().OpenFilm(left - 7, top - 18, right - left, bottom - top, file, m_hWnd);
        mode = kFilm;
    } else if (std::strcmp(name, "HelpWnd") == 0) {
        ShowWindow(m_hWnd, SW_HIDE);
        mode = kHelp;
    } else if (std::strcmp(name, "CacheWnd") == 0) {
        ShowWindow(m_hWnd, SW_HIDE);
        mode = kCache;
    }
    return TRUE;
}

int YUIIntroWnd::AddPictureData(const BYTE* bmpFile, std::size_t size) {
    auto picture = std::make_unique<YImage>();
    if (!bmpFile || !picture->LoadBmpFromMemory(bmpFile, size)) {
        return 0;
    }
    pictures.push_back(std::move(picture));
    return 1;
}

int YUIIntroWnd::AddPicture(std::unique_ptr<YImage> picture) {
    if (!picture || !picture->HasPicture()) {
        return 0;
    }
    pictures.push_back(std::move(picture));
    return 1;
}

// Indexes without a check, so callers must rule out an empty vector first: Restart tests for it,
// and NextPicture's bound does so too.
void YUIIntroWnd::ShowCurrent() {
    CopyToDisplay(pictures[current].get());
    InvalidateRect(m_hWnd, nullptr, TRUE);
}

int YUIIntroWnd::Restart() {
    if (mode == kFilm) {
        if (film) {
            film->Play();
        }
    } else if (mode == kHelp || mode == kCache) {
        page = 0;
        current = 0;
        if (pictures.empty()) {
            return 0;
        }
        ShowCurrent();
    }
    return 1;
}

int YUIIntroWnd::NextPicture() {
    // Adding to `current` instead of subtracting from size() keeps the unsigned arithmetic from
    // wrapping when there are no pictures.
    if (current + 1 >= pictures.size()) {
        return 0;
    }
    ++current;
    ShowCurrent();
    return 1;
}

void YUIIntroWnd::DeletePictures() {
    pictures.clear();
    current = 0;
}

void YUIIntroWnd::CloseHelp() {
    WidgetShell& shell = GetWidgetShell();
    shell.ClearHelpViewShown();
    ShowWindow(m_hWnd, SW_HIDE);
    if (HWND cache = shell.CacheWindow()) {
        ShowWindow(cache, SW_SHOW);
        shell.SetStartPageState(3);
    } else if (shell.RenderViewShown() == 0) {
        if (HWND start = shell.StartPageView()) {
            ShowWindow(start, SW_SHOW);
        }
        shell.SetStartPageState(1);
    } else {
        if (HWND preview = shell.PreviewRenderWindow()) {
            ShowWindow(preview, SW_SHOW);
        }
        shell.SetStartPageState(4);
    }
}

void YUIIntroWnd::OnLButtonDown(UINT flags, POINT point) {
    if (mode == kHelp) {
        // With kLastHelpPage at 3, clicks one to three raise `page` to 3 and the fourth reaches
        // the closing branch, however many pictures were loaded.
        if (page < kLastHelpPage) {
            ++page;
            NextPicture();
        } else {
            if (GetWidgetShell().HelpShown()) {
                return;
            }
            CloseHelp();
        }
    }
    YUIWnd::OnLButtonDown(flags, point);
}
