// The text, selection and caret of an edit control, apart from its window. Positions are byte offsets
// into the text and always stand at character boundaries (texts are UTF-8 or CP949, as the drawing
// layer reads them); the text limit counts bytes and an insertion that does not fit is cut before the
// first character that would cross it, so a double-byte character is never split.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

class EditModel {
public:
    enum class Motion { Left, Right, Home, End, Up, Down, Start, Finish };

    static constexpr size_t kDefaultLimit = 30000;

    explicit EditModel(bool multiline = false) : multiline_(multiline) {}

    const std::string& Text() const { return text_; }
    // Replaces the whole text (the limit does not apply, as for WM_SETTEXT); the caret goes to the start.
    void SetText(std::string_view text);
    size_t Limit() const { return limit_; }
    // 0 means the largest limit.
    void SetLimit(size_t bytes);

    size_t Anchor() const { return anchor_; }
    size_t Caret() const { return caret_; }
    size_t SelStart() const { return std::min(anchor_, caret_); }
    size_t SelEnd() const { return std::max(anchor_, caret_); }
    std::string Selection() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }
    // EM_SETSEL: a negative start removes the selection (the caret stays), a negative end means the end.
    void SetSel(long start, long end);

    // Replaces the selection; returns whether the text changed. `cut` tells that the limit shortened the
    // insertion. A single-line control keeps only the first line of `insert`; an insertion in the other
    // code page than a non-ASCII text is converted to the text's.
    bool ReplaceSel(std::string_view insert, bool* cut = nullptr);
    bool DeleteBack();
    bool DeleteForward();
    void Move(Motion motion, bool extend);

    // Lines as [begin, end) without their line break ("\r\n" or "\n").
    std::vector<std::pair<size_t, size_t>> Lines() const;
    size_t LineOf(size_t pos) const;

    // The character boundaries of the text, 0 and the size included.
    std::vector<size_t> Boundaries() const;

private:
    size_t Snap(size_t pos) const;

    std::string text_;
    size_t limit_ = kDefaultLimit;
    size_t anchor_ = 0;
    size_t caret_ = 0;
    bool multiline_ = false;
};

} // namespace win
