// The hearing-threshold tables of the four FFT sizes ("ath.dat") and the five contrast curves
// ("contrast.dat"), read from the data folder at start-up and kept for the whole run.
#pragma once

// Curves in the order the display control panel offers them.
enum ContrastCurveIndex {
    kContrast100,
    kContrast055,
    kContrast040,
    kContrast030,
    kContrast020,
    kContrastCurveCount
};

// Reads both packages from `dataFolder`. 1 when every table and curve was read whole; 0 when a package
// or an entry is missing or short (the tables read so far stay loaded). A longer entry gives its
// table's size, the rest is ignored.
int LoadAnalysisTables(const char* dataFolder);
// N/2 doubles for N = 512, 1024, 2048 or 4096; null for other sizes or before loading.
const double* AthTableFor(int fftSize);
// 100 floats; null for an unknown index or before loading.
const float* ContrastCurve(int index);
