/*
 * Checks how registries and wrappers find, bind, reject and release plug-in libraries, by running
 * them on fakes. A typical test copies a fake into a PluginFolder, opens that copy through
 * FakeControl, and then enumerates or loads it. Results are judged from two sides: what the host
 * reports, and the calls the library logged. Script clears that log, so it has to run before the
 * host calls being counted.
 */
#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "sound/plugin_host/decoder_registry.h"
#include "sound/plugin_host/plugin_registry.h"
#include "sound/plugin_host/plugin_wrappers.h"
#include "tests/sound/plugin_folder.h"

namespace {

struct AllRegistries {
    PluginRegistry<CAudioInPlugin> in;
    PluginRegistry<CAudioInObjectPlugin> inObject;
    PluginRegistry<CAudioInSBufferPlugin> inBuffer;
    PluginRegistry<CAudioOutPlugin> out;
    PluginRegistry<CAudioOutObjectPlugin> outObject;
    PluginRegistry<CAudioOutPBufferPlugin> outPBuffer;
    PluginRegistry<CAudioOutSBufferPlugin> outSBuffer;
    PluginRegistry<CAudioOut3DBufferPlugin> out3D;
    CDecoderRegistry decoders;

    // The order is part of the contract with RejectCase::kind: 3 is out, 6 is outSBuffer and 7 is
    // out3D. Moving an entry makes those cases test another interface.
    std::vector<bool> Enumerate() {
        return {in.EnumeratePlugins(),         inObject.EnumeratePlugins(),  inBuffer.EnumeratePlugins(),
                out.EnumeratePlugins(),        outObject.EnumeratePlugins(), outPBuffer.EnumeratePlugins(),
                outSBuffer.EnumeratePlugins(), out3D.EnumeratePlugins(),     decoders.EnumerateFileDecoders(),
                decoders.EnumerateCDReaders()};
    }
};

TEST(PluginLoader, OneLibraryServesAllTenInterfacesWithEveryExportBound) {
    PluginFolder folder;
    FakeControl fake(folder.AddFake("full", "kalevo-audio-a.so"));
    fake.Script();
    // Declared after the folder and the fake, so it is destroyed first: the registries go while
    // the library is still held open and its folder still exists.
    AllRegistries r;
    EXPECT_EQ(r.Enumerate(), std::vector<bool>(10, true));

    // Each interface got its own object; operations reach the export with that object's handle.
    EXPECT_EQ(r.outObject.Front()->getHandle(), 1u);
    EXPECT_EQ(r.out.Front()->getAudioOut3DBuffer(), 1u);
    EXPECT_EQ(r.out3D.Front()->setVelocity(1, 2, 3), 1u);
    EXPECT_EQ(r.decoders.FindFileDecoder("FAK")->openFile("x.fak"), 1u);
    EXPECT_STREQ(dynamic_cast<IFilterString*>(r.decoders.FindCDReader("FTK"))->getFilterString(),
                 "Fake Tracks (*.ftk)|*.ftk|");
    std::string log = fake.Log();
    for (const char* op :
         {"IAudioOut_getAudioOut3DBuffer", "IAudioOut3DBuffer_setVelocity", "IManageFile_openFile"})
        EXPECT_EQ(CountCalls(log, op), 1) << op;
    // Searched by suffix, without an interface name, so a call through any of the ten interfaces
    // would show.
    EXPECT_EQ(log.find("_getMajorType"), std::string::npos) << "the major type is never called";

    // Every object is released when its registry lets go of it.
    r.out.Clear();
    EXPECT_EQ(CountCalls(fake.Log(), "IAudioOut_releaseObject"), 1);
}

struct RejectCase {
    const char* fake;
    int kind; // index into AllRegistries::Enumerate
    const char* mustLog;
};

TEST(PluginLoader, LibrariesBreakingTheContractAreRejectedForThatInterfaceOnly) {
    const RejectCase cases[] = {
        // A signature other than 1: the object created is released before the library goes.
        {"badsig", 3, "IAudioOut_createObject(0);IAudioOut_isSignature;IAudioOut_releaseObject;"},
        // A missing major type rejects although it is never called.
        {"nomajor", 3, "IAudioOut_isSignature;IAudioOut_releaseObject;"},
        // A null object: the release still runs, with the null handle.
        {"nullobj", 3, "IAudioOut_createObject(0);IAudioOut_releaseObject(0);"},
        // One operation missing is enough, though the host never calls it.
        {"nogetpos", 6, "IAudioOutSBuffer_isSignature;IAudioOutSBuffer_releaseObject;"},
        {"no3d", 7, ""},
    };
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.fake);
        PluginFolder folder;
        FakeControl fake(folder.AddFake(c.fake, "kalevo-audio-a.so"));
        fake.Script();
        AllRegistries r;
        std::vector<bool> found = r.Enumerate();
        for (int k = 0; k < 10; ++k) {
            // "badsig" and "nullobj" are expected to fail for all ten interfaces, and their kind
            // only says whose log entries are looked for. The other fakes fail for one: with
            // "nomajor", found[3] is false and the remaining nine are true.
            bool expected =
                k != c.kind && std::string(c.fake) != "badsig" && std::string(c.fake) != "nullobj";
            EXPECT_EQ(found[k], expected) << "interface " << k;
        }
        // The entries must stand next to each other in the log, so this checks their order as well
        // as their presence.
        EXPECT_NE(fake.Log().find(c.mustLog), std::string::npos) << fake.Log();
    }
}

// The copies are made in the order a, c, b, so creation order cannot pass for sorted order.
// Library a is rejected, b becomes Front with handle 1, and c follows with handle 2. The
// createObject(0) in c's log shows that its try began from a null handle, not from the 1 that b
// had just given.
TEST(PluginLoader, TheFirstLibraryInSortedOrderWinsAndTriesStartFromNull) {
    PluginFolder folder;
    FakeControl rejected(folder.AddFake("badsig", "kalevo-audio-a.so"));
    FakeControl second(folder.AddFake("second", "kalevo-audio-c.so"));
    FakeControl first(folder.AddFake("full", "kalevo-audio-b.so"));
    second.Script();
    PluginRegistry<CAudioOutObjectPlugin> objects;
    ASSERT_TRUE(objects.EnumeratePlugins());
    EXPECT_EQ(objects.Count(), 2u);
    EXPECT_EQ(objects.Front()->getHandle(), 1u);
    EXPECT_EQ(objects.At(1)->getHandle(), 2u);
    EXPECT_EQ(CountCalls(second.Log(), "IAudioOutObject_createObject(0)"), 1);
}

TEST(PluginLoader, OnlyPluginFilesOfAKnownProgramFolderAreTried) {
    {
        // The library is a complete fake, so its file name is the only reason to pass it over. The
        // empty log shows that not even an object was asked of it.
        PluginFolder folder;
        FakeControl other(folder.AddFake("full", "libcolours.so"));
        other.Script();
        PluginRegistry<CAudioInPlugin> in;
        EXPECT_FALSE(in.EnumeratePlugins());
        EXPECT_EQ(other.Log(), "");
    }
    plat::OverrideProgramFolder("relative/folder");
    EXPECT_TRUE(ListPluginFiles().empty());
    // No PluginFolder is alive here to take the override back, and it would otherwise stay in
    // force for later tests.
    plat::OverrideProgramFolder("");
}

TEST(PluginLoader, AnEmptyWrapperAnswersZeroAndLoadFailsCleanly) {
    CAudioOutPlugin out;
    EXPECT_EQ(out.start(), 0u);
    EXPECT_EQ(out.getLength_Time(nullptr), 0u);
    // A missing file under an absolute path and a bare relative name must both be refused, and
    // neither may leave the wrapper bound.
    EXPECT_FALSE(out.LoadPlugin("/nonexistent/kalevo-audio-x.so"));
    EXPECT_FALSE(out.LoadPlugin("relative.so"));
    EXPECT_FALSE(out.IsBound());
}

TEST(PluginLoader, ReloadingAWrapperReleasesTheObjectItHeld) {
    PluginFolder folder;
    std::string path = folder.AddFake("full", "kalevo-audio-a.so");
    FakeControl fake(path);
    fake.Script();
    CAudioInPlugin in;
    ASSERT_TRUE(in.LoadPlugin(path));
    ASSERT_TRUE(in.LoadPlugin(path));
    // Two loads make two objects, but only the first has been released by now, as the wrapper
    // still holds the second. Both creations log a 0, so the second load does not pass on the old
    // handle.
    EXPECT_EQ(CountCalls(fake.Log(), "IAudioIn_releaseObject"), 1);
    EXPECT_EQ(CountCalls(fake.Log(), "IAudioIn_createObject(0)"), 2);
}

// The interfaces come from two namespaces, and neither may appear in the prefix. It is the part
// before the underscore in export names such as IAudioOut_releaseObject.
TEST(PluginLoader, ExportPrefixesComeFromTheInterfaceNames) {
    EXPECT_EQ(PluginExportPrefix(typeid(fenn::IAudioIn)), "IAudioIn");
    EXPECT_EQ(PluginExportPrefix(typeid(fenn::IAudioOut)), "IAudioOut");
    EXPECT_EQ(PluginExportPrefix(typeid(quor::IAudioOut3DBuffer)), "IAudioOut3DBuffer");
    EXPECT_EQ(PluginExportPrefix(typeid(quor::IManageCD)), "IManageCD");
}

} // namespace
