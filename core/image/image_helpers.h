// Drawing, bitmap and text helpers on top of YImage that every skinned window uses.
#pragma once

#include "core/image/image_bytes.h"
#include "core/image/yimage.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A 40-byte BITMAPINFOHEADER, the colour table and the bottom-up rows of the bitmap, as GetDIBits
// writes them; empty on failure. Compression 3 (bit fields) is refused.
std::vector<BYTE> BitmapToPackedDib(HBITMAP bitmap, DWORD compression);

// An image file of any format the image decoder reads, scaled into the box with its aspect kept and
// centred on black; null when the file can't be decoded or a box side is below 1.
std::unique_ptr<YImage> LoadImageFitted(const ImageBytes* file, int boxWidth, int boxHeight);
// The size a picture of width x height takes in the box with its aspect kept: the box's height (or
// width, when the picture is wider than the box), truncated, and at least one pixel each way.
SIZE FittedSize(int width, int height, int boxWidth, int boxHeight);

void DrawImage(YImage* dest, YImage* source, int x, int y);
void TileImage(YImage* dest, YImage* tile, int x, int y, int columns, int rows);
// Nine pieces: corners, edges and centre, row by row from the top-left; any may be null or empty.
int DrawFrameImage(YImage* dest, int x, int y, int innerWidth, int innerHeight, YImage* pieces[9]);
int GetImageWidth(const YImage* image);
int GetImageHeight(const YImage* image);
// A 32-bit copy of a part of the source; null when the copy fails.
std::unique_ptr<YImage> CutImage(YImage* source, RECT part);

// The text drawn into the rectangle, shortened with "..." when too wide. Font: the face (the
// default face when empty), weight and height (below 1: the rectangle's height as character height).
bool DrawTextFitted(YImage* dc, std::string_view text, RECT rect, UINT format, const std::string& faceName,
                    int weight, int height);
SIZE MeasureText(YImage* dc, std::string_view text, RECT rect, const std::string& faceName, int weight,
                 int height);
// The fitting steps, with the font already selected. Characters are measured one at a time and a
// text is only ever cut between characters.
bool TextExceedsWidth(YImage* dc, std::string_view text, RECT rect);
std::string FitTextWithEllipsis(YImage* dc, std::string_view text, RECT rect);
