// The one shader program that stands in for Direct3D's fixed-function pipeline: the transform with
// Direct3D's conventions, two texture stages and the alpha test. Its inputs are plain values.
#pragma once

#include <array>
#include <cstdint>
#include <map>

namespace plat::d3d::gl {

struct StageSetup {
    int colourOp = 1, colourArg1 = 2, colourArg2 = 1;
    int alphaOp = 1, alphaArg1 = 2, alphaArg2 = 1;
    bool textureBound = false;
};

struct PipelineSetup {
    bool pretransformed = false;
    bool hasDiffuse = false;
    bool hasTexCoord = false;
    float matrix[16] = {};  // world x view x projection, row-major, row vectors
    float viewport[4] = {}; // x, y, width, height in pixels of the target
    StageSetup stages[2];
    float textureFactor[4] = {};
    int alphaFunc = 8; // D3DCMP_ALWAYS when the test is off
    int alphaRef = 0;
};

// One program per combination of the values that shape the code (vertex layout, stage operations
// and arguments, bound textures, alpha test), made on first use: the driver then runs straight-line
// code instead of branching on every pixel.
class Programs {
public:
    ~Programs();
    // Under the current context: binds the program for `setup` and loads its uniforms; false when it
    // cannot be built.
    bool Use(const PipelineSetup& setup);
    // Under the current context.
    void Release();

private:
    struct Built {
        unsigned program = 0;
        int uMatrix = -1, uViewport = -1, uFactor = -1, uAlphaRef = -1;
        // The uniform values it was last given (a program keeps them while others run).
        bool loaded = false;
        float matrix[16] = {}, viewport[4] = {}, factor[4] = {};
        int alphaRef = 0;
    };
    // The shaping values of PipelineSetup: four flags and seven per stage. A fixed array keeps the
    // lookup done at every draw free of allocation.
    using Key = std::array<int, 4 + 2 * 7>;
    static Key KeyOf(const PipelineSetup& setup);
    // Sends the values that differ from what the program holds.
    static void LoadUniforms(const PipelineSetup& setup, Built* built);
    std::map<Key, Built> built_;
    // The program in use and its key, so that a run of draws with one setup skips the lookup.
    Key lastKey_{};
    Built* last_ = nullptr;
};

} // namespace plat::d3d::gl
