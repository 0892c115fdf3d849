// What the toolkit reads of the main window, the player bar and the program: installed by the shell
// at start-up. Without an installed shell the defaults answer: no shortcut handling, the standard
// scale, no skin package, no film, no program cursors.
#pragma once

#include "platform/win/window.h"

#include <memory>
#include <string>
#include <vector>

class YImage;

// The intro film, played by the shell's film player into a window's client area.
class FilmPlayer {
public:
    virtual ~FilmPlayer() = default;
    // Rewinds and plays; 1.
    virtual int Play() = 0;
    virtual void Close() = 0;
};

class WidgetShell {
public:
    virtual ~WidgetShell() = default;

    // The main window's shortcut handler: 0 when the message was used up, non-zero to pass it on.
    virtual int DispatchShortcutKey(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return 1; }
    // 1 while the player shows its mini scale.
    virtual int MiniScale() const { return 0; }
    // The standard skin picture kept for the whole run; null before it is loaded.
    virtual YImage* StandardSkinImage() { return nullptr; }
    // An entry of the skin package read whole (the package is opened and closed as needed); false
    // when the package or the entry can't be read.
    virtual bool ReadSkinEntry(const std::string& /*name*/, std::vector<BYTE>* /*bytes*/) { return false; }
    // The program folder, with no separator at the end.
    virtual std::string ProgramFolder() const { return {}; }
    // A film opened for the window's client rectangle (x, y, width, height); null when there is no
    // film player. An open failure is not reported: the film then shows nothing.
    virtual std::unique_ptr<FilmPlayer> OpenFilm(int /*x*/, int /*y*/, int /*width*/, int /*height*/,
                                                 const std::string& /*file*/, HWND /*window*/) {
        return nullptr;
    }
    // A cursor of the program's resources; null when there is none (callers fall back to the arrow).
    virtual HCURSOR LoadProgramCursor(int /*id*/) { return nullptr; }
    // Milliseconds on the application clock (wheel acceleration).
    virtual double AppClockMs();

    // What covers the preview area when the help window closes itself.
    virtual int HelpShown() const { return 0; }
    virtual void ClearHelpViewShown() {}
    virtual int RenderViewShown() const { return 0; }
    virtual HWND CacheWindow() const { return nullptr; }
    virtual HWND StartPageView() const { return nullptr; }
    virtual HWND PreviewRenderWindow() const { return nullptr; }
    virtual void SetStartPageState(int /*state*/) {}
};

// The shell keeps ownership; null puts the defaults back.
void InstallWidgetShell(WidgetShell* shell);
WidgetShell& GetWidgetShell();

// Cursor resources the toolkit uses.
constexpr int kButtonHoverCursorId = 107;
constexpr int kListDragCursorId = 138;
