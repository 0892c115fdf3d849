// Opening image files into a thumbnail list: the open dialog, the accepted endings, and the image
// library entry each file gets.
#include "panels/player/thumbnail_list_wnd.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/dialogs/yfile_dialog.h"
#include "platform/base/regular_file.h"
#include "platform/sys/user_folders.h"
#include "platform/win/windows.h"
#include "presets/library/preset_image_library.h"
#include "presets/record/preset_record.h"
#include "shell/command_line.h"
#include "shell/main_window.h"

namespace {

// Pairs of a label and its patterns, parted by bars. The last pair lets the user pick a file of
// any kind, which is why AddFile checks the ending again.
constexpr const char* kImageFilter =
    "All Supported types|*.JPG;*.BMP;*.TGA;*.PNG|JPEG (*.JPG)|*.JPG|BMP "
    "(*.BMP)|*.BMP|Targa (*.TGA)|*.TGA|PNG (*.PNG)|*.PNG|All Files (*.*)|*.*|";
constexpr unsigned kFileNameBuffer = 2560;

// The last three characters, upper-cased: "PEG" for a ".jpeg" file, which is not taken.
bool HasImageEnding(const std::string& path) {
    if (path.size() < 3) {
        return false;
    }
    std::string ending = path.substr(path.size() - 3);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ending == "JPG" || ending == "BMP" || ending == "TGA" || ending == "PNG";
}

bool ShowOpenDialog(HWND owner, const std::string& startFolder, std::vector<std::string>& chosen) {
    YFileDialog dialog(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_HIDEREADONLY, kImageFilter, owner);
    dialog.SetFileBuffer(kFileNameBuffer);
    // Only the pointer is stored, so startFolder has to live until DoModal returns.
    dialog.m_ofn.lpstrInitialDir = startFolder.c_str();
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    for (POSITION pos = dialog.GetStartPosition(); pos;) {
        chosen.push_back(dialog.GetNextPathName(pos));
    }
    return true;
}

} // namespace

std::unique_ptr<ImageBytes> ReadWholeFile(const std::string& path) {
    // The user names the file: opened without waiting and only as a regular file, and no larger than
    // a picture a preset may hold (32 MB, the cap of pictures named by preset files).
    constexpr std::uint64_t kPictureFileCap = 32u << 20;
    std::string bytes;
    if (!plat::ReadRegularFile(path, kPictureFileCap, bytes)) {
        return nullptr;
    }
    auto image = std::make_unique<ImageBytes>();
    // One byte more than the file holds; make_unique zeroes the array, so the data ends in a zero
    // that size does not count.
    image->data = std::make_unique<char[]>(bytes.size() + 1);
    std::copy(bytes.begin(), bytes.end(), image->data.get());
    image->size = static_cast<int>(bytes.size());
    return image;
}

int UIListWnd::OpenFiles() {
    std::string start =
        RememberedFolder && !RememberedFolder->empty() ? *RememberedFolder : plat::UserDocumentsFolder();
    std::vector<std::string> chosen;
    // A set chooseFiles takes the place of the dialog. Cancelling ends here with 0 and without the
    // failure message.
    if (!(chooseFiles ? chooseFiles(start, chosen) : ShowOpenDialog(m_hWnd, start, chosen))) {
        return 0;
    }
    int result = 0;
    for (const std::string& path : chosen) {
        result = AddFile(path);
        // Only an accepted file moves the remembered folder; with several accepted, the folder of
        // the last one stays.
        const std::size_t slash = path.find_last_of("/\\");
        if (result == 1 && RememberedFolder && slash != std::string::npos) {
            *RememberedFolder = path.substr(0, slash);
        }
    }
    history.CommitPending(kListRemovePositions);
    if (result != 1) {
        MessageBox(nullptr, kOpenFailedText, kMainWindowTitle, MB_OK);
    }
    return result;
}

int UIListWnd::OpenCommand() {
    if (OpenFiles() == 1) {
        LastPage();
    }
    return 1;
}

// Gives 1 when the list holds the file afterwards, also when it did before: a file already listed
// is neither read again nor given a second cell. The image is loaded before the cell is inserted,
// so a file that cannot be read leaves no cell behind. InsertItem has the last word, and an
// override may still refuse, as the shape list does with a full pool.
int UIListWnd::AddFile(const std::string& path) {
    if (!HasImageEnding(path)) {
        return 0;
    }
    if (HasItemNamed(path)) {
        return 1;
    }
    if (AddImageFile(path) == 0) {
        return 0;
    }
    return InsertItem(path);
}

int UIListWnd::OpenFilesUnlessFull(int poolCount, const char* limitMessage) {
    if (poolCount >= kPresetListSlots) {
        MessageBox(nullptr, limitMessage, kMainWindowTitle, MB_OK);
        return 0;
    }
    // Named with its class to get around the virtual call: an override of OpenFiles that comes
    // through here would otherwise call itself without end.
    return UIListWnd::OpenFiles();
}

int UIListWnd::AddImageFile(const std::string& path) {
    const std::string group = ImageGroup();
    // Read before the library is touched, so a failed read leaves an earlier image of the same
    // path in place.
    std::unique_ptr<ImageBytes> bytes = ReadWholeFile(path);
    if (!bytes) {
        return 0;
    }
    if (PresetImages) {
        const SIZE size = PictureSize();
        // An entry under the same group and path is taken out first, so the file's present
        // contents replace it.
        PresetImages->RemoveImage(group, path);
        PresetImages->AddImage(group, path, std::move(bytes), size.cx, size.cy);
    }
    OnImageAdded(path);
    return 1;
}
