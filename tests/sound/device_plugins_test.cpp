/*
 * Exercises the output, input and buffer plug-ins found in AppFolder() one interface at a time,
 * each through a registry of its own whose first entry is used. Calls answer 1 for success and 0
 * for refusal. The tests follow each object from before its creation, when it must refuse to work,
 * through valid and invalid arguments, to its stop or release.
 */
#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "sound/plugin_host/plugin_registry.h"
#include "sound/plugin_host/plugin_wrappers.h"
#include "tests/sound/plugin_folder.h"

namespace {

class DevicePlugins : public ::testing::Test {
protected:
    void SetUp() override { plat::OverrideProgramFolder(AppFolder()); }
    void TearDown() override { plat::OverrideProgramFolder(""); }
    // 16-bit stereo PCM: a frame is 2 channels * 2 bytes = 4 bytes, and 44100 * 4 = 176400 bytes
    // per second.
    const WAVEFORMATEX format_ = {WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
};

TEST_F(DevicePlugins, DeviceObjectsBringTheAudioSubsystemUp) {
    PluginRegistry<CAudioOutObjectPlugin> outs;
    PluginRegistry<CAudioInObjectPlugin> ins;
    ASSERT_TRUE(outs.EnumeratePlugins());
    ASSERT_TRUE(ins.EnumeratePlugins());
    // The handle tells the state: 0 before create and again after release, non-zero in between.
    EXPECT_EQ(outs.Front()->getHandle(), 0u);
    EXPECT_EQ(outs.Front()->create(nullptr), 1u);
    EXPECT_NE(outs.Front()->getHandle(), 0u);
    EXPECT_EQ(ins.Front()->create(), 1u);
    EXPECT_EQ(ins.Front()->release(), 1u);
    EXPECT_EQ(ins.Front()->getHandle(), 0u);

    PluginRegistry<CAudioOutPBufferPlugin> primaries;
    ASSERT_TRUE(primaries.EnumeratePlugins());
    // Unlike the output object, which accepts a null argument, the primary buffer must be given a
    // format.
    EXPECT_EQ(primaries.Front()->create(outs.Front(), nullptr), 0u);
    EXPECT_EQ(primaries.Front()->create(outs.Front(), &format_), 1u);
    EXPECT_NE(primaries.Front()->getHandle(), 0u);
}

TEST_F(DevicePlugins, StreamingBufferLocksWrapAndCursorsFollow) {
    PluginRegistry<CAudioOutSBufferPlugin> buffers;
    ASSERT_TRUE(buffers.EnumeratePlugins());
    quor::IAudioOutSBuffer* b = buffers.Front();
    EXPECT_EQ(b->play(0), 0u) << "nothing to play before create";
    EXPECT_EQ(b->create(nullptr, &format_, 6, 0), 0u) << "not a whole number of frames";
    // 2^30 is a multiple of the 4-byte frame, so it is the size alone that is refused.
    EXPECT_EQ(b->create(nullptr, &format_, 1u << 30, 0), 0u) << "absurd size";
    ASSERT_EQ(b->create(nullptr, &format_, 4096, 0), 1u);

    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // The range runs past the end of the 4096-byte buffer and is split: 4096 - 4000 = 96 bytes up
    // to the end, and the remaining 104 from the start.
    ASSERT_EQ(b->lock(4000, 200, &p1, &n1, &p2, &n2), 1u);
    EXPECT_EQ(n1, 96u);
    EXPECT_EQ(n2, 104u);
    EXPECT_NE(p2, nullptr);
    ASSERT_EQ(b->unlock(p1, n1, p2, n2), 1u);
    // The play position is preset to 1 so that the expected 0 shows it was really written. The
    // write position ends where the wrapped part ended, at 104.
    DWORD play = 1, write = 0;
    ASSERT_EQ(b->getPos(&play, &write), 1u);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(write, 104u);
    // An offset equal to the buffer's size is already outside, and a lock may not be longer than
    // the whole buffer.
    EXPECT_EQ(b->lock(4096, 4, &p1, &n1, &p2, &n2), 0u);
    EXPECT_EQ(b->lock(0, 8192, &p1, &n1, &p2, &n2), 0u);
    EXPECT_EQ(b->setPos(4097), 0u);
    // A position inside a frame is rounded down to the frame's start: 2050 becomes 2048.
    EXPECT_EQ(b->setPos(2050), 1u);
    b->getPos(&play, &write);
    EXPECT_EQ(play, 2048u);

    EXPECT_EQ(b->play(1), 1u);
    EXPECT_EQ(b->isPlay(), 1u);
    EXPECT_EQ(b->stop(), 1u);
    EXPECT_EQ(b->isPlay(), 0u);
    // The volume is signed but travels in an unsigned word; negative values are accepted, while
    // anything above 0, such as 1, is refused.
    EXPECT_EQ(b->setVolume(static_cast<PluginWord>(-600)), 1u);
    EXPECT_EQ(b->setVolume(1), 0u);
}

TEST_F(DevicePlugins, TheThreeDimensionalBufferKeepsItsSettings) {
    PluginRegistry<CAudioOut3DBufferPlugin> buffers;
    PluginRegistry<CAudioOutSBufferPlugin> secondaries;
    ASSERT_TRUE(buffers.EnumeratePlugins());
    ASSERT_TRUE(secondaries.EnumeratePlugins());
    quor::IAudioOut3DBuffer* b = buffers.Front();
    EXPECT_EQ(b->create(nullptr), 0u);
    ASSERT_EQ(b->create(secondaries.Front()), 1u);
    ASSERT_EQ(b->setPosition(1, 2, 3), 1u);
    ASSERT_EQ(b->setConeAngles(90, 180), 1u);
    DWORD x = 0, y = 0, z = 0;
    ASSERT_EQ(b->getPosition(&x, &y, &z), 1u);
    // 1 + 2 * 10 + 3 * 100 = 321: one sum checks all three coordinates, and swapped axes would
    // change it.
    EXPECT_EQ(x + y * 10 + z * 100, 321u);
    ASSERT_EQ(b->getConeAngles(&x, &y), 1u);
    EXPECT_EQ(x, 90u);
    EXPECT_EQ(y, 180u);
    EXPECT_EQ(b->getMode(nullptr), 0u);
}

TEST_F(DevicePlugins, CaptureBufferCapturesOnlyOnceCreated) {
    PluginRegistry<CAudioInSBufferPlugin> buffers;
    ASSERT_TRUE(buffers.EnumeratePlugins());
    quor::IAudioInSBuffer* b = buffers.Front();
    EXPECT_EQ(b->capture(), 0u);
    ASSERT_EQ(b->create(&format_, 1024, 0), 1u);
    EXPECT_EQ(b->capture(), 1u);
    EXPECT_EQ(b->isCapturing(), 1u);
    void* data = nullptr;
    DWORD bytes = 0;
    // Locks the whole buffer in one piece, so the length returned is the 1024 bytes it was created
    // with.
    ASSERT_EQ(b->lockentire(&data, &bytes), 1u);
    EXPECT_EQ(bytes, 1024u);
    EXPECT_EQ(b->stop(), 1u);
    EXPECT_EQ(b->isCapturing(), 0u);
}

} // namespace
