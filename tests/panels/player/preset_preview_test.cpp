// The preview of a preset the user saves: the whole picture the view shows, squeezed into the preview
// with its centre in the middle, whatever the render target's size beside the view's.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/d3d/dx_resources.h"
#include "core/image/yimage.h"
#include "engine/outputs/output_globals.h"
#include "engine/render_pause.h"
#include "tests/panels/player/dialog_keys.h"
#include "tests/panels/player/target_clears.h"
#include "tests/panels/player/whole_player.h"
#include "tests/support/kept.h"

namespace {

using namespace wholeplayer;
using namespace dialogkeys;
using namespace testsupport;

using PresetPreview = WholePlayer;

// The four quarters of the picture, each in a colour of its own.
constexpr std::uint32_t kTopLeft = 0xFF0000, kTopRight = 0x00FF00, kBottomLeft = 0x0000FF,
                        kBottomRight = 0xFFFFFF;

// The target cleared quarter by quarter.
void DrawQuarters(YDXTexture& target, int width, int height) {
    const LONG w = width, h = height;
    ClearTargetRects(target, width, height,
                     {{{0, 0, w / 2, h / 2}, 0xFF000000 | kTopLeft},
                      {{w / 2, 0, w, h / 2}, 0xFF000000 | kTopRight},
                      {{0, h / 2, w / 2, h}, 0xFF000000 | kBottomLeft},
                      {{w / 2, h / 2, w, h}, 0xFF000000 | kBottomRight}});
}

std::uint32_t Pixel(const YImage& image, int x, int y) {
    const BYTE* p = image.Bits() + (static_cast<std::size_t>(y) * image.Width() + x) * 4;
    return static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]);
}

bool Near(std::uint32_t a, std::uint32_t b) {
    int distance = 0;
    for (int shift : {0, 8, 16}) {
        distance += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
    }
    return distance <= 24;
}

// Saved through "Save As (Add Preset)" while the view shows the quarters: the file's preview shows
// each quarter in its corner and meets them in its middle, as the view does (the compositor stretches
// the whole target over the view).
TEST_F(PresetPreview, TheSavedPreviewIsTheWholeViewWithItsCentreInTheMiddle) {
    const struct Case {
        const char* what;
        int viewWidth, viewHeight, targetWidth, targetHeight;
    } cases[] = {
        {"a target larger than the view", 400, 300, 512, 512},
        {"a wide view on a wide target", 800, 450, 1024, 512},
        {"a target of the view's size", 256, 128, 256, 128},
    };
    CKLV main;
    ASSERT_TRUE(Start(main));
    main.LastPresetFolder = media.string();
    const Kept<float> viewWidth(ScreenViewWidth[0]), viewHeight(ScreenViewHeight[0]),
        targetWidth(ScreenTargetWidth[0]), targetHeight(ScreenTargetHeight[0]);
    const Kept<int> invert(CurrentPreset.bInvertColor);
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "preview" + std::to_string(saved++);
        {
            // Nothing draws into the target or reads the sizes while the engine is held.
            const CRenderPause hold("known picture");
            CurrentPreset.bInvertColor = 0;
            ScreenViewWidth[0] = static_cast<float>(c.viewWidth);
            ScreenViewHeight[0] = static_cast<float>(c.viewHeight);
            ScreenTargetWidth[0] = static_cast<float>(c.targetWidth);
            ScreenTargetHeight[0] = static_cast<float>(c.targetHeight);
            YDXTexture picture;
            ASSERT_EQ(picture.Create(ScreenDevices[0].GetDevice(), static_cast<UINT>(c.targetWidth),
                                     static_cast<UINT>(c.targetHeight), 1, D3DUSAGE_RENDERTARGET,
                                     D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT),
                      1);
            ASSERT_NO_FATAL_FAILURE(DrawQuarters(picture, c.targetWidth, c.targetHeight));
            std::swap(CurrentTargets[0].resource, picture.resource);
            WithSteps({[&name] { ChooseName(name); }}, [this] { EXPECT_EQ(Presets().SavePresetAs(), 1); });
            std::swap(CurrentTargets[0].resource, picture.resource);
        }
        const std::string file = (media / (name + ".KLV")).string();
        ASSERT_EQ(Presets().GetItemName(Presets().GetCount() - 1), file);
        const std::unique_ptr<YImage> preview =
            Presets()
                .GetItemAt(Presets().GetCount() - 1)
                .provider->MakeImage(0, kPresetPreviewWidth, kPresetPreviewHeight);
        ASSERT_TRUE(preview);
        ASSERT_EQ(preview->Width(), kPresetPreviewWidth);
        ASSERT_EQ(preview->Height(), kPresetPreviewHeight);
        const int w = kPresetPreviewWidth, h = kPresetPreviewHeight;
        const struct {
            int x, y;
            std::uint32_t colour;
        } expected[] = {
            // The corners.
            {1, 1, kTopLeft},
            {w - 2, 1, kTopRight},
            {1, h - 2, kBottomLeft},
            {w - 2, h - 2, kBottomRight},
            // Around the middle, where the quarters meet.
            {w / 2 - 3, h / 2 - 3, kTopLeft},
            {w / 2 + 2, h / 2 - 3, kTopRight},
            {w / 2 - 3, h / 2 + 2, kBottomLeft},
            {w / 2 + 2, h / 2 + 2, kBottomRight},
        };
        for (const auto& e : expected) {
            EXPECT_TRUE(Near(Pixel(*preview, e.x, e.y), e.colour))
                << "at " << e.x << "," << e.y << ": " << std::hex << Pixel(*preview, e.x, e.y) << " for "
                << e.colour;
        }
    }
    Close(main);
}

} // namespace
