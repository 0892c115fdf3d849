// Text shortened with "..." to fit a rectangle.
#include "core/image/image_helpers.h"

#include "platform/base/text_codec.h"
#include "platform/gdi/text_chars.h"

#include <utility>

namespace {

constexpr char kEllipsis[] = "...";

// The font of the fitted-text helpers, selected into the image for the lifetime of the object.
class FittedFont {
public:
    FittedFont(YImage* dc, const RECT& rect, const std::string& faceName, int weight, int height) : dc_(dc) {
        dc->SetMapMode(MM_TEXT);
        font_ = CreateFont(height < 1 ? rect.top - rect.bottom : height, 0, 0, 0, weight, 0, 0, 0,
                           DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                           VARIABLE_PITCH, faceName.c_str());
        old_ = dc->SelectObject(font_);
    }
    ~FittedFont() {
        dc_->SelectObject(old_);
        ::DeleteObject(font_);
    }
    FittedFont(const FittedFont&) = delete;
    FittedFont& operator=(const FittedFont&) = delete;

private:
    YImage* dc_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

int CharWidth(YImage* dc, std::string_view c) {
    SIZE size{};
    ::GetTextExtentPoint32(dc->m_hDC, c.data(), static_cast<int>(c.size()), &size);
    return size.cx;
}

using Widths = std::vector<std::pair<std::string_view, int>>;

// The widths of a text's characters, each measured alone. A CP949 character taken out of its text
// can look like valid UTF-8 (the two bytes of many Hangul syllables do), so it is measured in the
// encoding of the whole text.
Widths CharWidths(YImage* dc, std::string_view text) {
    const bool utf8 = plat::IsValidUtf8(text);
    Widths out;
    for (std::string_view c : plat::SplitTextCharacters(text))
        out.emplace_back(c, utf8 ? CharWidth(dc, c) : CharWidth(dc, plat::Cp949ToUtf8(c)));
    return out;
}

// Stored texts come in CP949; cutting works on the UTF-8 form so that a shortened text can't
// change how the layer reads its bytes.
std::string AsUtf8(std::string_view text) {
    return plat::IsValidUtf8(text) ? std::string(text) : plat::Cp949ToUtf8(text);
}

bool Usable(const YImage* dc) {
    return dc && dc->HasPicture();
}

bool Exceeds(const Widths& widths, const RECT& rect) {
    const int limit = rect.right - rect.left;
    int sum = 0;
    for (const auto& [c, width] : widths) {
        sum += width;
        if (sum > limit)
            return true;
    }
    return false;
}

std::string Fit(YImage* dc, const Widths& widths, const RECT& rect) {
    std::string out;
    const int allowance = rect.right - rect.left - CharWidth(dc, kEllipsis);
    int sum = 0;
    for (const auto& [c, width] : widths) {
        sum += width;
        if (sum > allowance)
            break;
        out.append(c);
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
        out.pop_back();
    out += kEllipsis;
    return out;
}

} // namespace

bool TextExceedsWidth(YImage* dc, std::string_view text, RECT rect) {
    return Usable(dc) && Exceeds(CharWidths(dc, text), rect);
}

std::string FitTextWithEllipsis(YImage* dc, std::string_view text, RECT rect) {
    return Usable(dc) ? Fit(dc, CharWidths(dc, text), rect) : std::string();
}

bool DrawTextFitted(YImage* dc, std::string_view text, RECT rect, UINT format, const std::string& faceName,
                    int weight, int height) {
    if (!Usable(dc))
        return false;
    FittedFont font(dc, rect, faceName, weight, height);
    std::string shown = AsUtf8(text);
    // Measured once: the same widths decide whether and where to cut.
    const Widths widths = CharWidths(dc, shown);
    if (Exceeds(widths, rect))
        shown = Fit(dc, widths, rect);
    dc->DrawText(shown.data(), static_cast<int>(shown.size()), &rect, format);
    return true;
}

SIZE MeasureText(YImage* dc, std::string_view text, RECT rect, const std::string& faceName, int weight,
                 int height) {
    SIZE size{};
    if (!dc || !dc->m_hDC)
        return size;
    FittedFont font(dc, rect, faceName, weight, height);
    const std::string shown = AsUtf8(text);
    ::GetTextExtentPoint32(dc->m_hDC, shown.data(), static_cast<int>(shown.size()), &size);
    return size;
}
