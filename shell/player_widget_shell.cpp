/*
 * Answers the widget toolkit from the main window, its panels and the shell's globals. Most
 * methods only look something up, and the window getters return null when their window is absent.
 * Two methods change the player: ClearHelpViewShown and SetStartPageState, which update the flags
 * that HelpShown and RenderViewShown later report. Skin entries are read from the package on each
 * request, and films are handed out as objects the toolkit then owns.
 */
#include "shell/player_widget_shell.h"

#include "core/infi/infi_archive.h"
#include "platform/base/paths.h"
#include "platform/media/film_player.h"
#include "platform/win/cursor.h"
#include "platform/win/resource.h"
#include "platform/win/window_pos.h"
#include "shell/main_window.h"
#include "shell/package_entry.h"
#include "shell/render_windows.h"
#include "shell/shell_globals.h"
#include "shell/start_page_view.h"
#include "widgets/intro_wnd.h"

int CPlayerWidgetShell::DispatchShortcutKey(UINT msg, WPARAM wParam, LPARAM lParam) {
    return main_.DispatchShortcutKey(msg, wParam, lParam);
}

int CPlayerWidgetShell::MiniScale() const {
    return main_.Panels().MiniScale();
}

// Null while no picture is loaded. The image stays a shell global, so the caller must not delete
// it.
YImage* CPlayerWidgetShell::StandardSkinImage() {
    return StdSkin.HasPicture() ? &StdSkin : nullptr;
}

// The archive is opened afresh for each call and lives only within it. When it cannot be opened,
// the buffer keeps its old content; bytes must not be null.
bool CPlayerWidgetShell::ReadSkinEntry(const std::string& name, std::vector<BYTE>* bytes) {
    CInFiArchive archive;
    if (!archive.Open(plat::JoinPath(DataFolder, "image.dat").c_str())) {
        return false;
    }
    return ReadPackageEntry(archive, name.c_str(), *bytes);
}

std::string CPlayerWidgetShell::ProgramFolder() const {
    return plat::ProgramFolder();
}

namespace {

// The toolkit's film interface over the platform's film player.
class IntroFilm : public FilmPlayer {
public:
    // Passes everything on to the player, which is a member and so lives exactly as long as this
    // wrapper.
    IntroFilm(int x, int y, int width, int height, const std::string& file, HWND window)
        : player_(x, y, width, height, file, window) {}
    int Play() override { return player_.Play(); }
    void Close() override { player_.Close(); }

private:
    plat::media::CAviPlayer player_;
};

} // namespace

std::unique_ptr<FilmPlayer> CPlayerWidgetShell::OpenFilm(int x, int y, int width, int height,
                                                         const std::string& file, HWND window) {
    return std::make_unique<IntroFilm>(x, y, width, height, file, window);
}

HCURSOR CPlayerWidgetShell::LoadProgramCursor(int id) {
    return LoadCursor(nullptr, MAKEINTRESOURCE(static_cast<UINT>(id)));
}

int CPlayerWidgetShell::HelpShown() const {
    return main_.HelpShown;
}

// Both places are updated together: main_.HelpShown is what HelpShown() reports, and the panels
// keep their own view of it.
void CPlayerWidgetShell::ClearHelpViewShown() {
    main_.HelpShown = 0;
    main_.Panels().SetHelpViewShown(0);
}

int CPlayerWidgetShell::RenderViewShown() const {
    return ::RenderViewShown;
}

HWND CPlayerWidgetShell::CacheWindow() const {
    return main_.CacheWindow ? main_.CacheWindow->m_hWnd : nullptr;
}

HWND CPlayerWidgetShell::StartPageView() const {
    return main_.StartPageView ? main_.StartPageView->Window() : nullptr;
}

HWND CPlayerWidgetShell::PreviewRenderWindow() const {
    return RenderSurfaceWindow ? RenderSurfaceWindow->Window() : nullptr;
}

// Every state is stored, but only 4 also uncovers the preview. Without a preview window, state 4
// leaves RenderViewShown as it was.
void CPlayerWidgetShell::SetStartPageState(int state) {
    StartPageState = state;
    // The help pages closed: the preview shows the live preset from now on.
    if (state == 4 && RenderSurfaceWindow) {
        ShowWindow(RenderSurfaceWindow->Window(), SW_SHOW);
        ::RenderViewShown = 1;
    }
}
