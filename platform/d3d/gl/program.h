// The one shader program that stands in for Direct3D's fixed-function pipeline: the transform with
// Direct3D's conventions, two texture stages and the alpha test. Its inputs are plain values.
#pragma once

#include <cstdint>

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

class Program {
public:
    // Compiles and links under the current context; false on failure.
    bool Build();
    void Release();
    // Binds the program and loads the uniforms.
    void Use(const PipelineSetup& setup) const;

private:
    unsigned program_ = 0;
    int uPretransformed_ = -1, uHasDiffuse_ = -1, uHasTex_ = -1, uMatrix_ = -1, uViewport_ = -1;
    int uStageOps_ = -1, uStageArgs_ = -1, uTexBound_ = -1, uFactor_ = -1, uAlphaFunc_ = -1, uAlphaRef_ = -1;
};

} // namespace plat::d3d::gl
