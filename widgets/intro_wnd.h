// The window that covers the preview area in one of three roles chosen by its name: the intro film
// ("IntroAviWnd"), the help pages shown one after another by clicks ("HelpWnd"), or a prepared
// picture in place of the preview ("CacheWnd").
#pragma once

#include "widgets/shell_seam.h"
#include "widgets/yui_wnd.h"

#include <cstddef>
#include <memory>
#include <vector>

class YUIIntroWnd : public YUIWnd {
public:
    enum Mode { kNone = 0, kFilm = 1, kHelp = 2, kCache = 3 };
    static constexpr int kLastHelpPage = 3;

    ~YUIIntroWnd() override;

    BOOL Create(const char* windowName, DWORD style, int left, int top, int right, int bottom, HWND parent,
                UINT id);
    // A BMP file of `size` bytes; 0 when it can't be loaded.
    int AddPictureData(const BYTE* bmpFile, std::size_t size);
    // The window owns the picture; 0 for a null or empty one.
    int AddPicture(std::unique_ptr<YImage> picture);
    int Restart();
    int NextPicture();
    void DeletePictures();

    std::vector<std::unique_ptr<YImage>> pictures;
    std::size_t current = 0;
    std::unique_ptr<FilmPlayer> film;
    int mode = kNone;
    int page = 0;

protected:
    void OnLButtonDown(UINT flags, POINT point) override;

private:
    void ShowCurrent();
    void CloseHelp();
};
