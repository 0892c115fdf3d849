/*
 * Answers the start-up's graphics version question and turns version codes into the text shown to
 * the user. The answer comes from a replaceable function pointer, with a fixed value when none is
 * set.
 */
#include "shell/directx_probe.h"

#include <array>

namespace {

unsigned RealProbe() {
    return 0x900;
}

// Null selects RealProbe, so clearing the pointer is enough to restore the normal answer.
unsigned (*probe)() = nullptr;

struct VersionText {
    unsigned code;
    const char* text;
};

// Codes are matched exactly, not by range: 0x801 finds its own text, while 0x802 falls through to
// the unknown-version text.
constexpr std::array<VersionText, 9> kTexts = {{
    {0, "DirectX is not installed. Please install DirectX which version is higher than 9.0."},
    {0x100, "DirectX 1 is installed. Please install DirectX which version is higher than 9.0."},
    {0x200, "DirectX 2 is installed. Please install DirectX which version is higher than 9.0."},
    {0x500, "DirectX 5 is installed. Please install DirectX which version is higher than 9.0."},
    {0x600, "DirectX 6 is installed. Please install DirectX which version is higher than 9.0."},
    {0x601, "DirectX 6.1 is installed. Please install DirectX which version is higher than 9.0."},
    {0x700, "DirectX 7 is installed. Please install DirectX which version is higher than 9.0."},
    {0x800, "DirectX 8 is installed. Please install DirectX which version is higher than 9.0."},
    {0x801, "DirectX 8.1 is installed. Please install DirectX which version is higher than 9.0."},
}};

} // namespace

unsigned ProbeDirectXVersion() {
    return probe ? probe() : RealProbe();
}

void SetDirectXProbe(unsigned (*p)()) {
    probe = p;
}

// 0x900 has no entry either and would get the unknown-version text, so callers should compare the
// code first.
std::string DirectXVersionText(unsigned code) {
    for (const VersionText& t : kTexts) {
        if (t.code == code) {
            return t.text;
        }
    }
    return "DirectX of which version is not known is installed. Check DirectX Version and if lower than 8.1 "
           "then re-install as higher than 9.0.";
}
