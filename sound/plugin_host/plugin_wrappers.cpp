/*
 * Ties each wrapper to the table of exports it needs and hands both to the binder. A row's name is
 * looked up behind the interface's prefix, and the entry found goes into the row's slot, which
 * must be the number the matching wrapper method passes to Call. Within a table the slots run from
 * 0 to the row count minus one without gaps or repeats, because the binder sizes its entry list by
 * the row count. One missing export rejects the library.
 */
#include "sound/plugin_host/plugin_wrappers.h"

#include <iterator>

namespace {

// Export names of each interface in the order they are looked up, with the slot each one fills.
const PluginExport kAudioInExports[] = {{"create", 0},
                                        {"release", 1},
                                        {"init", 2},
                                        {"getFormat", 3},
                                        {"getPos", 4},
                                        {"getFrameEx", 5},
                                        {"getFrame", 6},
                                        {"start", 7},
                                        {"stop", 8},
                                        {"isStart", 9},
                                        {"setAudioInObject", 10},
                                        {"setAudioInBuffer", 11}};

// Thirty rows fill slots 0 to 29, and even setDebugInfo has to be exported for a library to bind.
// Similar names are separate exports: getPos, getPos_Byte and getPos_Time go to slots 4, 7 and 10.
const PluginExport kAudioOutExports[] = {{"create", 0},
                                         {"release", 1},
                                         {"init", 2},
                                         {"getFormat", 3},
                                         {"getPos", 4},
                                         {"getPlayInfo", 5},
                                         {"getLength_Byte", 6},
                                         {"getPos_Byte", 7},
                                         {"setPos_Byte", 8},
                                         {"getLength_Time", 9},
                                         {"getPos_Time", 10},
                                         {"setPos_Time", 11},
                                         {"getFrameEx", 12},
                                         {"getFrame", 13},
                                         {"start", 14},
                                         {"stop", 15},
                                         {"pause", 16},
                                         {"resume", 17},
                                         {"isStart", 18},
                                         {"setDebugInfo", 19},
                                         {"setDataBuffer", 20},
                                         {"setAudioOutObject", 21},
                                         {"setAudioOutPBuffer", 22},
                                         {"setAudioOutSBuffer", 23},
                                         {"setAudioOut3DBuffer", 24},
                                         {"getDataBuffer", 25},
                                         {"getAudioOutObject", 26},
                                         {"getAudioOutPBuffer", 27},
                                         {"getAudioOutSBuffer", 28},
                                         {"getAudioOut3DBuffer", 29}};

// Shared by three wrappers, told apart by the prefix: "release" becomes IAudioInObject_release for
// one and IAudioOutPBuffer_release for another. The table says nothing of parameters, so create
// may take different arguments in each.
const PluginExport kObjectExports[] = {{"release", 0}, {"create", 1}, {"getHandle", 2}};

// Here release is slot 0 and create slot 1, the reverse of the IAudioIn table. There is no
// getHandle row, so lockentire follows at slot 2.
const PluginExport kAudioInSBufferExports[] = {{"release", 0},     {"create", 1},  {"lockentire", 2},
                                               {"lock", 3},        {"unlock", 4},  {"getPos", 5},
                                               {"isCapturing", 6}, {"capture", 7}, {"stop", 8}};

// getHandle takes slot 2, so the later numbers differ from the capture buffer's: lock is 9 here
// and 3 there.
const PluginExport kAudioOutSBufferExports[] = {
    {"release", 0}, {"create", 1},  {"getHandle", 2}, {"play", 3},       {"isPlay", 4},
    {"stop", 5},    {"resume", 6},  {"setVolume", 7}, {"lockentire", 8}, {"lock", 9},
    {"unlock", 10}, {"setPos", 11}, {"getPos", 12}};

// The order within get and set pairs varies: mode, position and distances put the setter first,
// cone and velocity the getter. Swapping two slots would still bind, since both names exist, but
// each method would then reach the other's export.
const PluginExport kAudioOut3DBufferExports[] = {{"release", 0},
                                                 {"create", 1},
                                                 {"getHandle", 2},
                                                 {"setMode", 3},
                                                 {"getMode", 4},
                                                 {"setPosition", 5},
                                                 {"getPosition", 6},
                                                 {"setMaxDistance", 7},
                                                 {"getMaxDistance", 8},
                                                 {"setMinDistance", 9},
                                                 {"getMinDistance", 10},
                                                 {"getConeAngles", 11},
                                                 {"getConeOrientation", 12},
                                                 {"getConeOutsideVolume", 13},
                                                 {"setConeAngles", 14},
                                                 {"setConeOrientation", 15},
                                                 {"setConeOutsideVolume", 16},
                                                 {"getVelocity", 17},
                                                 {"setVelocity", 18}};

// The decoders look up their own operations first, then the data-source ones, then the filter text.
const PluginExport kManageFileExports[] = {{"openFile", 9}, {"openBuffer", 10}, {"close", 0},
                                           {"reset", 1},    {"seek", 2},        {"getSeek", 3},
                                           {"read", 4},     {"getFormat", 5},   {"getDataSize", 6},
                                           {"isEof", 7},    {"isValid", 8},     {"getFilterString", 11}};

// Slots 0 to 9 must agree with the file decoder table, because CDataSourcePlugin forwards them for
// both. From 10 on the two differ: slot 11 is getTrackCount here but the filter text there.
const PluginExport kManageCDExports[] = {
    {"openFile", 9},        {"openTrack", 10},    {"getTrackCount", 11},
    {"getStartSector", 12}, {"getEndSector", 13}, {"getDuringSector", 14},
    {"getTimeMs", 15},      {"getSizeByte", 16},  {"refresh_cdrom", 17},
    {"close", 0},           {"reset", 1},         {"seek", 2},
    {"getSeek", 3},         {"read", 4},          {"getFormat", 5},
    {"getDataSize", 6},     {"isEof", 7},         {"isValid", 8},
    {"getFilterString", 18}};

} // namespace

// Interface resolves to the wrapper's own alias, which decides the export prefix. std::size
// supplies the row count, so a new row needs no count changed by hand. The binder keeps only a
// pointer to the table and a reference to the type information; both have static storage.
#define KALEVO_WRAPPER_CTOR(Wrapper, Kind, Table)                                                            \
    Wrapper::Wrapper() : CPluginBinder(Kind, typeid(Interface), Table, std::size(Table)) {}

// The kind selects the identifier given to isSignature, while the type selects the export names.
// The compiler does not check that kind, wrapper and table belong together.
KALEVO_WRAPPER_CTOR(CAudioInPlugin, kAudioIn, kAudioInExports)
KALEVO_WRAPPER_CTOR(CAudioOutPlugin, kAudioOut, kAudioOutExports)
KALEVO_WRAPPER_CTOR(CAudioInObjectPlugin, kAudioInObject, kObjectExports)
KALEVO_WRAPPER_CTOR(CAudioInSBufferPlugin, kAudioInSBuffer, kAudioInSBufferExports)
KALEVO_WRAPPER_CTOR(CAudioOutObjectPlugin, kAudioOutObject, kObjectExports)
KALEVO_WRAPPER_CTOR(CAudioOutPBufferPlugin, kAudioOutPBuffer, kObjectExports)
KALEVO_WRAPPER_CTOR(CAudioOutSBufferPlugin, kAudioOutSBuffer, kAudioOutSBufferExports)
KALEVO_WRAPPER_CTOR(CAudioOut3DBufferPlugin, kAudioOut3DBuffer, kAudioOut3DBufferExports)

CManageFilePlugin::CManageFilePlugin()
    : CDataSourcePlugin(kManageFile, typeid(Interface), kManageFileExports, std::size(kManageFileExports)) {}
// The macro does not fit the decoders: a constructor may initialize only direct or virtual bases,
// and the binder is a direct base of CDataSourcePlugin, which passes the arguments on through its
// inherited constructor.
CManageCDPlugin::CManageCDPlugin()
    : CDataSourcePlugin(kManageCD, typeid(Interface), kManageCDExports, std::size(kManageCDExports)) {}
