// What the widget toolkit reads of the player: the shortcut handler, the skin package and picture,
// the program folder, the intro film, the program's cursors and what covers the preview area.
#pragma once

#include "widgets/shell_seam.h"

class CKLV;

class CPlayerWidgetShell : public WidgetShell {
public:
    explicit CPlayerWidgetShell(CKLV& main) : main_(main) {}

    int DispatchShortcutKey(UINT msg, WPARAM wParam, LPARAM lParam) override;
    int MiniScale() const override;
    YImage* StandardSkinImage() override;
    bool ReadSkinEntry(const std::string& name, std::vector<BYTE>* bytes) override;
    std::string ProgramFolder() const override;
    std::unique_ptr<FilmPlayer> OpenFilm(int x, int y, int width, int height, const std::string& file,
                                         HWND window) override;
    HCURSOR LoadProgramCursor(int id) override;
    int HelpShown() const override;
    void ClearHelpViewShown() override;
    int RenderViewShown() const override;
    HWND CacheWindow() const override;
    HWND StartPageView() const override;
    HWND PreviewRenderWindow() const override;
    void SetStartPageState(int state) override;

private:
    CKLV& main_;
};
