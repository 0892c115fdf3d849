// The panels' paged grid of thumbnail cells, the one base of every picture list: the preset panel's
// shape, image-background, colour and preset lists and the library panel's image, shape and colour
// lists. A page is 20 cells; the pictures of the shown page are made once and kept in 20 slots
// (position mod 20) until the page or what a position shows changes. The lists share one clipboard
// and keep their pictures' makers in ownedProviders.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/image/image_bytes.h"
#include "panels/player/list_tool_tip.h"
#include "platform/win/input.h"
#include "widgets/list_wnd.h"

// A one-pixel frame just inside the rectangle from (left, top) to (right, bottom).
void OutlineCell(YImage* target, int left, int top, int right, int bottom, COLORREF colour);

class UIListWnd : public YUIListWnd {
public:
    static constexpr int kBuiltInCount = 20;
    static constexpr int kCacheSlots = 20;
    // The preset panel's lists: 5 x 4 cells of 78 x 58, gaps 4.
    static constexpr int kPictureWidth = 78;
    // The library panel's lists: 5 x 4 cells of 62 x 45, gaps 1.
    static constexpr int kLibraryCellWidth = 62;
    static constexpr int kLibraryCellHeight = 45;
    static constexpr const char* kLibraryGroup = "Library";

    UIListWnd();
    ~UIListWnd() override;

    // A list of the preset panel (its grid set here) or of the library panel.
    BOOL Create(const char* windowName, const RECT& rect, HWND parent);
    BOOL CreateLibraryList(const char* windowName, const RECT& rect, HWND parent);
    bool IsLibraryList() const { return libraryList_; }

    // Appends an item drawn by the provider; its position.
    int AppendCell(std::unique_ptr<CellImageProvider> provider, const std::string& name, BOOL redraw,
                   BOOL record);
    // Current page := page of the position (page 0 for none) and redraw.
    void ShowPageOf(int position);

    // One file into the list; 1 when taken (also when the list shows it already), 0 refused. Here:
    // an image file (".JPG", ".BMP", ".TGA", ".PNG") registered with the image library.
    virtual int AddFile(const std::string& path);
    // The open dialog (the colour lists: the colour picker) for several files, starting in the
    // remembered folder; each file taken stores its folder back. The additions are one undo step.
    // The last file's result; a message tells when that one was refused.
    virtual int OpenFiles();
    // OpenFiles, then the last page when it added. 1.
    virtual int OpenCommand();
    // Reads the file and puts it into the list's image group again; 0 when unreadable.
    virtual int AddImageFile(const std::string& path);
    // Called once a file was registered.
    virtual int OnImageAdded(const std::string&) { return 0; }

    // The shared clipboard: copies name the selected items; a cut also records them as the pending
    // moved items and takes them out of their list when it is pasted elsewhere.
    virtual int CutItems();
    virtual int CopyItems();
    // A copy from another list is appended (at most up to the preset's 128 slots, as one undo
    // step); a cut is moved here within its own list, or taken out of its list and appended here.
    // The engine stays held until the whole paste is done.
    virtual int PasteItems();
    // The keyboard and menu entry points.
    virtual int SelectAllItems();
    virtual int DeleteCommand() { return DeleteSelected(); }
    // Takes the selected items out as one undo step, with what that does to the live preset.
    virtual int DeleteSelected();
    // Appends the item a paste names; 0 when refused. Here: a preview of the image library's
    // "Library" group.
    virtual int InsertItem(const std::string& name);
    // The colour lists hold colours; the others image files.
    virtual bool HoldsColours() const { return false; }
    // The preset panel's shape and image lists keep their files in the live preset's image group;
    // the others in the "Library" group.
    virtual bool UsesPresetGroup() const { return false; }
    std::string ImageGroup() const;
    // Files dropped from the desktop land here, except on the lists of colours and presets.
    virtual bool AcceptsDroppedFiles() const { return !HoldsColours(); }
    // Cells dragged out of the list are copied to its counterpart in the other panel.
    virtual bool DragsBetweenLists() const { return true; }

    // The context menu: which commands it offers (the others greyed), and carrying one out.
    virtual std::map<UINT, bool> MenuStates() const;
    int DoCommand(UINT command);
    // The menu at a client point; the cell there (or none) becomes the paste position.
    void OpenMenu(POINT point);

    // Dropped files: each taken one is added (one undo step, last page shown), the rest go on to
    // the main window's opener. How many were taken.
    int AddDroppedFiles(const std::vector<std::string>& paths);
    void OnDropFiles(HDROP drop);

    // The tip of the position waiting for one (on), or none (off).
    void ShowTip(int on);
    std::string TipText(int position) const;

    // Undo and redo of this list's edits; 1.
    int UndoCommand();
    int RedoCommand();
    // Shows what the history step of the given inverse kind left: the page of its last position.
    virtual int ApplyHistoryStep(int kind);
    // After undo (`undone`) or redo changed the cells: `kind` is the inverse step recorded, `pairs`
    // the items it names. The preset's lists follow here.
    virtual void OnStepApplied(bool undone, int kind, const YUIListPairs& pairs) {
        (void)undone;
        (void)kind;
        (void)pairs;
    }

    // The picture of a position from the cache of the shown page; null when it has none.
    YImage* CellImage(int position);
    // The size a cell's picture is made in.
    SIZE PictureSize() const;

    int Render(YImage* target, int left, int top, int right, int bottom) override;
    int DrawCell(int position, YImage* target) override;
    int ReleaseCellCache() override;
    int SetPage(int newPage, BOOL force) override;

    // The folder the open dialog starts in and stores back into (owned by the main window); none
    // for the lists that open no files.
    std::string* RememberedFolder = nullptr;
    UIToolTip Tip;
    // Set by the panels: shows this list's counterpart in the other panel (the preset panel's shape,
    // image and colour lists and the library's) and gives it; unset for a list without one.
    std::function<UIListWnd*()> showCounterpart;
    // Set by the library panel: its paging buttons follow a drop.
    static std::function<void()> LibraryPagesChanged;
    // Where refused dropped paths go in place of the main window's opener (tests).
    static std::function<void(const std::vector<std::string>& paths)> PassOnPaths;
    // Shows the open dialog in the start folder and fills the chosen paths; false when cancelled.
    // Tests answer in its place.
    std::function<bool(const std::string& startFolder, std::vector<std::string>& chosen)> chooseFiles;

protected:
    int OnCreate(CREATESTRUCT* create) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, POINT point) override;
    void OnLButtonUp(UINT flags, POINT point) override;
    // Appends a cell of the file's preview and the file to a pool of the live preset; 0 when the
    // pool's slots are full.
    int AppendToPool(const std::string& file, std::array<std::string, 128>& pool, int& count);
    // Undo and redo of additions: undone additions at the end of the pool leave it, redone ones
    // return to their entries. Deleted items stay in the pool, so undo and redo of deletions leave
    // it alone.
    void FollowPool(bool undone, int kind, const YUIListPairs& pairs, std::array<std::string, 128>& pool,
                    int& count) const;
    // OpenFiles unless the preset's pool is full; then the message instead, and 0.
    int OpenFilesUnlessFull(int poolCount, const char* limitMessage);
    // After items left the list: a page past the end goes back to page 0.
    void AfterRemoval();

private:
    BOOL CreateList(const char* windowName, const RECT& rect, HWND parent);
    // Selects the first shown item of each clipboard name and deletes them.
    void RemoveCutItems();
    void InsertClipboardItems(UIListWnd& source);

    // While a drag of this list's cells runs: the counterpart shows once the pointer leaves.
    void DragOver(POINT point);

    bool libraryList_ = false;
    bool menuOpen_ = false;
    std::array<std::unique_ptr<YImage>, kCacheSlots> cellCache_;
};

// The whole file in memory; null when it cannot be opened or read.
std::unique_ptr<ImageBytes> ReadWholeFile(const std::string& path);

struct ListClipboardData {
    std::vector<std::string> names;
    UIListWnd* source = nullptr;
    int state = 0; // 0 empty, 1 copy, 2 cut
};
extern ListClipboardData ListClipboard;

// A preview of the image library (any group) fitted into the cell.
class LibraryPreviewProvider : public CellImageProvider {
public:
    explicit LibraryPreviewProvider(std::string file) : file(std::move(file)) {}
    std::unique_ptr<YImage> MakeImage(int index, int width, int height) override;
    std::string file;
};
