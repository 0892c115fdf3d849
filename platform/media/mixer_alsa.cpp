/*
 * Finds the first sound card's useful ALSA elements once, then converts between their values and
 * the model's controls by role. Open prepares the mixer handle and gives it to an AlsaCardMixer,
 * whose constructor picks a playback volume and up to two capture switches. Read and Write use the
 * volume element without a null check, so Open returns only an object that has one.
 */
#include "platform/media/mixer_alsa.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// Must equal the master volume's maximum in the model, as both scalings assume a range from 0 to
// this.
constexpr long kModelMaximum = 65535;

bool NameHas(snd_mixer_elem_t* elem, const char* part) {
    return std::strstr(snd_mixer_selem_get_name(elem), part) != nullptr;
}

class AlsaCardMixer final : public AlsaMixer {
public:
    AlsaCardMixer(snd_mixer_t* mixer, std::string card) : mixer_(mixer), card_(std::move(card)) {
        // The outer loop runs over the names, so "Master" wins over "PCM" even when the card lists
        // "PCM" first.
        const char* preferred[] = {"Master", "PCM", "Speaker", "Headphone"};
        for (const char* name : preferred)
            for (auto* e = snd_mixer_first_elem(mixer_); e && !master_; e = snd_mixer_elem_next(e))
                if (std::strcmp(snd_mixer_selem_get_name(e), name) == 0 &&
                    snd_mixer_selem_has_playback_volume(e))
                    master_ = e;
        for (auto* e = snd_mixer_first_elem(mixer_); e; e = snd_mixer_elem_next(e)) {
            // Falls back to the first element with a playback volume when no preferred name
            // matched.
            if (!master_ && snd_mixer_selem_has_playback_volume(e))
                master_ = e;
            if (!snd_mixer_selem_has_capture_switch(e))
                continue;
            // The first match takes each place. The search is by part of the name and
            // case-sensitive, so "Front Mic" counts as a microphone.
            if (!mic_ && NameHas(e, "Mic"))
                mic_ = e;
            else if (!line_ && (NameHas(e, "Line") || NameHas(e, "Capture")))
                line_ = e;
        }
    }
    // Closing the mixer also frees its elements, so the three element pointers end with it.
    ~AlsaCardMixer() override { snd_mixer_close(mixer_); }

    bool Usable() const { return master_ != nullptr; }
    std::string CardName() const override { return card_; }

    void Read(MixerModelControl& control) override {
        // Takes in changes made by other programs; without it ALSA would answer with the values it
        // cached earlier.
        snd_mixer_handle_events(mixer_);
        if (control.role == MixerRole::MasterVolume) {
            long low = 0, high = 0;
            snd_mixer_selem_get_playback_volume_range(master_, &low, &high);
            const snd_mixer_selem_channel_id_t channels[] = {SND_MIXER_SCHN_FRONT_LEFT,
                                                             SND_MIXER_SCHN_FRONT_RIGHT};
            for (size_t i = 0; i < control.values.size() && i < 2; ++i) {
                long v = low;
                // A mono element has no right channel, so both values then come from the left.
                auto ch =
                    snd_mixer_selem_has_playback_channel(master_, channels[i]) ? channels[i] : channels[0];
                snd_mixer_selem_get_playback_volume(master_, ch, &v);
                // With a card range of 0 to 64, 32 becomes 32 × 65535 / 64 = 32767. An empty range
                // gives 0 instead of dividing by zero.
                control.values[i] =
                    high > low ? static_cast<LONG>((v - low) * kModelMaximum / (high - low)) : 0;
            }
        } else if (control.role == MixerRole::RecordSource) {
            // Same order as the selector's items: microphone, then line. Where the card has no
            // such element, the model's value stays.
            snd_mixer_elem_t* elems[] = {mic_, line_};
            for (size_t i = 0; i < control.values.size() && i < 2; ++i) {
                int on = 0;
                if (elems[i] &&
                    snd_mixer_selem_get_capture_switch(elems[i], SND_MIXER_SCHN_FRONT_LEFT, &on) == 0)
                    control.values[i] = on ? 1 : 0;
            }
        }
    }

    bool Write(const MixerModelControl& control) override {
        if (control.role == MixerRole::MasterVolume) {
            long low = 0, high = 0;
            snd_mixer_selem_get_playback_volume_range(master_, &low, &high);
            auto scale = [&](LONG v) {
                // Clamps first, then rounds down for a positive range: on 0 to 64, 49151 becomes
                // 47, which Read later reports as 48127. A value read back can thus differ from
                // the one set.
                return low + (high - low) * std::clamp<long>(v, 0, kModelMaximum) / kModelMaximum;
            };
            bool ok = true;
            // A mono element takes the first value for every channel. On stereo, &= still sets the
            // right side when the left one failed.
            if (control.values.size() >= 2 && !snd_mixer_selem_is_playback_mono(master_)) {
                ok &= snd_mixer_selem_set_playback_volume(master_, SND_MIXER_SCHN_FRONT_LEFT,
                                                          scale(control.values[0])) == 0;
                ok &= snd_mixer_selem_set_playback_volume(master_, SND_MIXER_SCHN_FRONT_RIGHT,
                                                          scale(control.values[1])) == 0;
            } else if (!control.values.empty()) {
                ok &= snd_mixer_selem_set_playback_volume_all(master_, scale(control.values[0])) == 0;
            }
            return ok;
        }
        if (control.role == MixerRole::RecordSource) {
            snd_mixer_elem_t* elems[] = {mic_, line_};
            for (size_t i = 0; i < control.values.size() && i < 2; ++i)
                if (elems[i])
                    snd_mixer_selem_set_capture_switch_all(elems[i], control.values[i] ? 1 : 0);
        }
        return true;
    }

private:
    snd_mixer_t* mixer_;
    std::string card_;
    snd_mixer_elem_t* master_ = nullptr;
    snd_mixer_elem_t* mic_ = nullptr;
    snd_mixer_elem_t* line_ = nullptr;
};

} // namespace

std::unique_ptr<AlsaMixer> AlsaMixer::Open() {
    // Starting from -1 asks ALSA for the first card, and it stays negative when there is none.
    int card = -1;
    if (snd_card_next(&card) < 0 || card < 0)
        return nullptr;
    char* name = nullptr;
    std::string cardName = snd_card_get_name(card, &name) == 0 && name ? name : "Sound card";
    // ALSA allocates the name, so it is freed once copied; freeing null is harmless.
    std::free(name);
    std::string device = "hw:" + std::to_string(card);
    snd_mixer_t* mixer = nullptr;
    if (snd_mixer_open(&mixer, 0) < 0)
        return nullptr;
    // The order matters: attach the card, register the simple element class, then load the
    // elements. No object owns the handle yet, so a failure must close it here.
    if (snd_mixer_attach(mixer, device.c_str()) < 0 ||
        snd_mixer_selem_register(mixer, nullptr, nullptr) < 0 || snd_mixer_load(mixer) < 0) {
        snd_mixer_close(mixer);
        return nullptr;
    }
    auto result = std::make_unique<AlsaCardMixer>(mixer, cardName);
    // The object owns the handle by now, so returning null destroys it and closes the mixer.
    if (!result->Usable())
        return nullptr;
    return result;
}

} // namespace plat
