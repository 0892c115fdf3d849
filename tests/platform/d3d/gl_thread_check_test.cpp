// A call into OpenGL from a thread that does not hold the device's context corrupts the driver's
// memory silently; in this tree every call of the layer asks first and ends the program at the call.
#include "tests/platform/d3d/fixture.h"

#include "platform/d3d/resources.h"

#include <thread>

namespace d3dtest {
namespace {

class GlThreadCheck : public DeviceTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        DeviceTest::SetUp();
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
                  D3D_OK);
    }
    void TearDown() override {
        if (texture) {
            texture->Release();
        }
        DeviceTest::TearDown();
    }
    // An upload, which the layer makes only inside the device lock with the context current.
    void Upload() { static_cast<plat::d3d::Texture*>(texture)->Prepare(); }

    IDirect3DTexture9* texture = nullptr;
};

TEST_F(GlThreadCheck, ACallFromAThreadThatNeverTookTheContextEndsTheProgram) {
    EXPECT_DEATH(std::thread([this] { Upload(); }).join(),
                 "glGenTextures called on a thread that does not hold the device's context \\(no device's "
                 "context is current here\\)");
}

// The thread that draws keeps the context current between its calls; outside a call it holds no lock,
// and another thread may take the device at any moment.
TEST_F(GlThreadCheck, ACallOutsideTheDeviceLockOnTheDrawingThreadEndsTheProgram) {
    EXPECT_DEATH(
        {
            DrawFullQuad(0xFF00FF00u);
            Upload();
        },
        "glGenTextures called on a thread that does not hold the device's context \\(the device lock is not "
        "taken here\\)");
}

} // namespace
} // namespace d3dtest
