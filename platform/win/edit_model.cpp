/*
 * Holds the text of an edit field as bytes, with the selection as two byte offsets, anchor_ and
 * caret_, that are kept on character boundaries. Insertion and deletion both end in ReplaceSel,
 * which applies the code page, the single-line rule and the limit; the delete methods first widen
 * an empty selection with Move. Character boundaries and lines are worked out from the text on
 * each call, so no cache has to follow an edit.
 */
#include "platform/win/internal/edit_model.h"

#include <algorithm>

#include "platform/base/text_codec.h"
#include "platform/gdi/text_chars.h"

namespace win {
namespace {

bool IsAscii(std::string_view s) {
    // Without the cast a signed char of 0x80 or more would be negative and pass as ASCII.
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The insertion in the code page of the text it goes into.
std::string Harmonise(std::string_view existing, std::string_view insert) {
    // ASCII bytes read the same in UTF-8 and CP949, so nothing needs converting when either side
    // is plain ASCII.
    if (IsAscii(insert) || IsAscii(existing))
        return std::string(insert);
    const bool textUtf8 = plat::IsValidUtf8(existing);
    if (textUtf8 == plat::IsValidUtf8(insert))
        return std::string(insert);
    return textUtf8 ? plat::Cp949ToUtf8(insert) : plat::Utf8ToCp949(insert);
}

} // namespace

// Ascending byte offsets from 0 to the text's size: a one-byte character followed by a two-byte
// one gives 0, 1, 3; empty text gives just 0.
std::vector<size_t> EditModel::Boundaries() const {
    std::vector<size_t> out{0};
    size_t at = 0;
    for (std::string_view ch : plat::SplitTextCharacters(text_)) {
        at += ch.size();
        out.push_back(at);
    }
    if (out.back() != text_.size())
        out.push_back(text_.size());
    return out;
}

size_t EditModel::Snap(size_t pos) const {
    if (pos >= text_.size())
        return text_.size();
    const std::vector<size_t> b = Boundaries();
    // Rounds down to the start of the character: with boundaries 0, 1, 3, position 2 becomes 1.
    // The list starts with 0, so there is an element to step back to.
    return *(std::upper_bound(b.begin(), b.end(), pos) - 1);
}

void EditModel::SetText(std::string_view text) {
    text_.assign(text);
    anchor_ = caret_ = 0;
}

void EditModel::SetLimit(size_t bytes) {
    limit_ = bytes ? bytes : 0x7FFFFFFE;
}

void EditModel::SetSel(long start, long end) {
    // A negative start drops the selection at the caret; a negative end means the end of the text,
    // so (0, -1) selects everything.
    if (start < 0) {
        anchor_ = caret_;
        return;
    }
    const size_t size = text_.size();
    const size_t s = std::min(static_cast<size_t>(start), size);
    const size_t e = end < 0 ? size : std::min(static_cast<size_t>(end), size);
    anchor_ = Snap(s);
    caret_ = Snap(e);
}

bool EditModel::ReplaceSel(std::string_view insert, bool* cut) {
    if (cut)
        *cut = false;
    std::string add = Harmonise(text_, insert);
    if (!multiline_) {
        const size_t eol = add.find_first_of("\r\n");
        if (eol != std::string::npos)
            add.resize(eol);
    }
    // What stays after the selection goes decides the room: limit 10, text 8, selection 3 leaves 5
    // and room for 5. The comparison keeps the unsigned difference from wrapping when the text is
    // already over the limit.
    const size_t keep = text_.size() - (SelEnd() - SelStart());
    const size_t room = limit_ > keep ? limit_ - keep : 0;
    // Cuts between characters: a three-byte character does not go into two bytes of room. A
    // selection is still removed when nothing of the insertion fits.
    if (add.size() > room) {
        size_t n = 0;
        for (std::string_view ch : plat::SplitTextCharacters(add)) {
            if (n + ch.size() > room)
                break;
            n += ch.size();
        }
        add.resize(n);
        if (cut)
            *cut = true;
    }
    if (add.empty() && SelStart() == SelEnd())
        return false;
    const size_t start = SelStart();
    text_.replace(start, SelEnd() - start, add);
    anchor_ = caret_ = start + add.size();
    return true;
}

bool EditModel::DeleteBack() {
    if (SelStart() == SelEnd()) {
        if (caret_ == 0)
            return false;
        Move(Motion::Left, true);
        // A line break goes as a whole.
        if (caret_ > 0 && text_.compare(caret_ - 1, 2, "\r\n") == 0)
            --caret_;
    }
    return ReplaceSel("");
}

bool EditModel::DeleteForward() {
    if (SelStart() == SelEnd()) {
        if (caret_ >= text_.size())
            return false;
        Move(Motion::Right, true);
    }
    return ReplaceSel("");
}

// Begin and end offsets without the line break: "a\r\nb" gives (0, 1) and (3, 4). There is at
// least one line, and a final line break opens an empty last one.
std::vector<std::pair<size_t, size_t>> EditModel::Lines() const {
    std::vector<std::pair<size_t, size_t>> lines;
    size_t begin = 0;
    for (size_t i = 0; i < text_.size(); ++i) {
        if (text_[i] == '\n') {
            const size_t end = i > begin && text_[i - 1] == '\r' ? i - 1 : i;
            lines.emplace_back(begin, end);
            begin = i + 1;
        }
    }
    lines.emplace_back(begin, text_.size());
    return lines;
}

size_t EditModel::LineOf(size_t pos) const {
    const auto lines = Lines();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (pos <= lines[i].second)
            return i;
    return lines.size() - 1;
}

void EditModel::Move(Motion motion, bool extend) {
    const std::vector<size_t> b = Boundaries();
    const auto at = std::lower_bound(b.begin(), b.end(), caret_);
    size_t pos = caret_;
    const auto lines = Lines();
    const size_t line = LineOf(caret_);
    switch (motion) {
    case Motion::Left:
        if (!extend && SelStart() != SelEnd()) {
            pos = SelStart();
            break;
        }
        pos = at == b.begin() ? 0 : *(at - 1);
        // Steps over both bytes of a line break: in "a\r\nb" the caret goes from 3 to 1, not
        // between them.
        if (pos > 0 && text_.compare(pos - 1, 2, "\r\n") == 0)
            --pos;
        break;
    case Motion::Right:
        if (!extend && SelStart() != SelEnd()) {
            pos = SelEnd();
            break;
        }
        pos = (at == b.end() || at + 1 == b.end()) ? text_.size() : *(at + 1);
        if (pos < text_.size() && text_[pos - 1] == '\r' && text_[pos] == '\n')
            ++pos;
        break;
    case Motion::Home:
        pos = lines[line].first;
        break;
    case Motion::End:
        pos = lines[line].second;
        break;
    case Motion::Up:
    case Motion::Down: {
        const bool up = motion == Motion::Up;
        if ((up && line == 0) || (!up && line + 1 >= lines.size())) {
            pos = up ? lines[line].first : lines[line].second;
            break;
        }
        // Keep the column counted in characters.
        const auto count = [&](size_t from, size_t to) {
            return static_cast<size_t>(std::lower_bound(b.begin(), b.end(), to) -
                                       std::lower_bound(b.begin(), b.end(), from));
        };
        const size_t column = count(lines[line].first, caret_);
        const auto& target = lines[up ? line - 1 : line + 1];
        auto first = std::lower_bound(b.begin(), b.end(), target.first);
        const size_t available = count(target.first, target.second);
        // The column is taken from the caret on each call, so passing through a shorter line loses
        // the old one: column 5 onto a line of 3 characters lands at its end.
        pos = *(first + static_cast<long>(std::min(column, available)));
        break;
    }
    case Motion::Start:
        pos = 0;
        break;
    case Motion::Finish:
        pos = text_.size();
        break;
    }
    caret_ = pos;
    if (!extend)
        anchor_ = pos;
}

} // namespace win
