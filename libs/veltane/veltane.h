// The colour library: colours and note names of frequencies.
//
// Tuning: equal temperament with A4 = 440 Hz. A frequency f sits at the fractional note number
//     m = 69 + 12 * log2(f / 440)
// counted as MIDI counts notes: octave = m / 12, pitch class = m mod 12 (C = 0 ... B = 11), so note 69
// (440 Hz) is octave 5, pitch class 9.
//
// Colour of a note: one hue per pitch class, a twelfth of the colour wheel apart, starting at red for C
// and turning through orange, yellow, green, cyan, blue and violet back towards red (hue = 30 degrees
// times the pitch class). All octaves of a pitch class share its hue; the lightness grows with the
// octave, from dark in octave 0 (lightness 0.14) to pale in octave 10 (lightness 0.86), in equal steps,
// at full saturation (HSL model). A frequency between two notes takes the red, green and blue of the
// note below and of the note above, blended linearly by its distance from each, so a glide sweeps the
// colours without jumps. Notes below note 0 take the colour of note 0, notes above note 131 the colour
// of note 131; a frequency that is not a positive finite number takes the colour of note 0.
#pragma once

class CVeltane {
public:
    CVeltane();
    virtual ~CVeltane();

    // The colour of a frequency in hertz as red, green and blue bytes.
    void GetRGB(double frequency, unsigned char* red, unsigned char* green, unsigned char* blue);

    // Octave and position within the octave in `divisions` equal steps (0 <= step < divisions), the
    // nearest step to the frequency. The octave is kept within 0..10; a frequency below note 0 gives
    // octave 0 step 0, above octave 10 the last step of octave 10. Divisions below 1 count as 12.
    static void GetFreqToNote(float frequency, int* octave, int* step, int divisions);

    // The frequency of a note given as octave and pitch class (note = octave * 12 + pitch class).
    static void GetNoteToFreq(unsigned char octave, unsigned char pitchClass, double* frequency);
};
