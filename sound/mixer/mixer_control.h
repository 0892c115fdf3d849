// The master volume and the recording source, driven through the multimedia mixer. Failures are never
// shown: each goes with a diagnostic text to the trace output, and the call reports false.
#pragma once

#include <string>
#include <vector>

#include "platform/media/mixer.h"

// Component type meaning "no source line": the control sits on the destination line itself.
constexpr DWORD kMixerNoSourceLine = 0x100B;

// The Windows constant names, for the diagnostic texts.
const char* MixerControlTypeName(DWORD controlType);
const char* MixerLineTypeName(DWORD componentType);

// One control of one mixer line, with its value buffer.
class CMixerBase {
public:
    CMixerBase() = default;
    virtual ~CMixerBase() { Close(); }
    CMixerBase(const CMixerBase&) = delete;
    CMixerBase& operator=(const CMixerBase&) = delete;

    // Opens the mixer and finds the line and the control of that type on it.
    bool Init(DWORD destinationType, DWORD sourceType, DWORD controlType, HWND window);
    bool InitMXDetails();
    // The first destination (or source of the destination in `line`) of that type, its information
    // left in `line`; -1 when none matches.
    int FindDestination(MIXERLINE& line, DWORD componentType);
    int FindSource(MIXERLINE& line, DWORD componentType);
    bool GetDetails();
    bool SetDetails();
    std::string GetControlName() const { return mixer_ ? control_.szName : ""; }
    std::string GetLineName() const { return lineName_; }

protected:
    bool Fail(const char* function, const std::string& text);
    void Close();

    HMIXER mixer_ = nullptr;
    MIXERCONTROL control_{};
    std::string lineName_;
    std::string destinationName_;
    std::string shortName_;
    int channels_ = 0;
    MIXERCONTROLDETAILS details_{};
    std::vector<LONG> values_;
};

// A fader: sub-type 0 drives the left channel, 1 the right, 2 both (main), 3 sets both to the louder.
class CMixerFader : public CMixerBase {
public:
    bool Init(DWORD destinationType, DWORD sourceType, DWORD controlType, int subType, HWND window);
    // Truncates toward zero; false when nothing could be written.
    bool SetFaderValue(float value);
    // The value last read or written: the first, or the louder of the first two.
    float GetFaderValue() const;
    float GetMaximum() const { return static_cast<float>(control_.Bounds.dwMaximum); }

private:
    int subType_ = 0;
};

// One item of a recording multiplexer.
class CMixerSource {
public:
    CMixerSource() = default;
    virtual ~CMixerSource();
    CMixerSource(const CMixerSource&) = delete;
    CMixerSource& operator=(const CMixerSource&) = delete;

    // Picks the item whose line has the source type, else the one named `itemName`, else item 0.
    void Init(DWORD destinationType, DWORD sourceType, DWORD controlType, HWND window, const char* itemName);
    // Sets the chosen item to `value` and every other item to 0.
    bool Select(LONG value);
    bool IsValid() const { return valid_; }
    int SelectedIndex() const { return selected_; }

private:
    HMIXER mixer_ = nullptr;
    DWORD controlId_ = 0;
    bool valid_ = false;
    int channels_ = 0;
    DWORD itemCount_ = 0;
    int selected_ = 0;
    DWORD maximum_ = 0;
};

// The speakers' volume, and the microphone and line items of the recording source.
extern CMixerFader MasterVolume;
extern CMixerSource MicSource;
extern CMixerSource LineSource;
