#include "platform/d3d/gl/program.h"

#include "platform/base/debug.h"
#include "platform/d3d/gl/gl.h"

namespace plat::d3d::gl {

namespace {

// Direct3D's clip space has z from 0 to w and y up with the first row of the target at the top;
// pixel centres sit at integer screen coordinates. The target's first row is stored first, so the
// final flip of y keeps textures, render targets and read-backs top-down.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec2 aTexCoord;
uniform bool uPretransformed;
uniform bool uHasDiffuse;
uniform bool uHasTex;
uniform mat4 uMatrix;
uniform vec4 uViewport;
out vec4 vDiffuse;
out vec2 vTexCoord;
void main() {
    vec4 clip;
    if (uPretransformed) {
        float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2((aPosition.x - uViewport.x) * 2.0 / uViewport.z - 1.0,
                        1.0 - (aPosition.y - uViewport.y) * 2.0 / uViewport.w);
        clip = vec4(ndc * w, aPosition.z * w, w);
    } else {
        clip = uMatrix * vec4(aPosition.xyz, 1.0);
    }
    clip.x += clip.w / uViewport.z;
    clip.y -= clip.w / uViewport.w;
    gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
    vDiffuse = uHasDiffuse ? aDiffuse : vec4(1.0);
    vTexCoord = uHasTex ? aTexCoord : vec2(0.0);
}
)";

const char* kFragmentSource = R"(#version 330 core
in vec4 vDiffuse;
in vec2 vTexCoord;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform ivec2 uStageOps[2];
uniform ivec4 uStageArgs[2];
uniform bool uTexBound[2];
uniform vec4 uFactor;
uniform int uAlphaFunc;
uniform int uAlphaRef;
out vec4 oColour;

vec4 Arg(int a, vec4 current, vec4 tex) {
    int sel = a & 15;
    vec4 v = vec4(0.0);
    if (sel == 0) v = vDiffuse;
    else if (sel == 1) v = current;
    else if (sel == 2) v = tex;
    else if (sel == 3) v = uFactor;
    if ((a & 16) != 0) v = vec4(1.0) - v;
    if ((a & 32) != 0) v = vec4(v.a);
    return v;
}

vec4 Op(int op, vec4 a1, vec4 a2, vec4 tex) {
    if (op == 2) return a1;
    if (op == 3) return a2;
    if (op == 4) return a1 * a2;
    if (op == 5) return a1 * a2 * 2.0;
    if (op == 6) return a1 * a2 * 4.0;
    if (op == 7) return a1 + a2;
    if (op == 8) return a1 + a2 - 0.5;
    if (op == 9) return (a1 + a2 - 0.5) * 2.0;
    if (op == 10) return a1 - a2;
    if (op == 11) return a1 + a2 - a1 * a2;
    if (op == 12) return mix(a2, a1, vDiffuse.a);
    if (op == 13) return mix(a2, a1, tex.a);
    return a1;
}

bool AlphaPasses(float alpha) {
    int a = int(floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5));
    if (uAlphaFunc == 1) return false;
    if (uAlphaFunc == 2) return a < uAlphaRef;
    if (uAlphaFunc == 3) return a == uAlphaRef;
    if (uAlphaFunc == 4) return a <= uAlphaRef;
    if (uAlphaFunc == 5) return a > uAlphaRef;
    if (uAlphaFunc == 6) return a != uAlphaRef;
    if (uAlphaFunc == 7) return a >= uAlphaRef;
    return true;
}

void main() {
    vec4 current = vDiffuse;
    for (int s = 0; s < 2; ++s) {
        int colourOp = uStageOps[s].x;
        if (colourOp == 1) break;
        vec4 tex = vec4(1.0);
        if (uTexBound[s]) tex = s == 0 ? texture(uTex0, vTexCoord) : texture(uTex1, vTexCoord);
        vec4 c = Op(colourOp, Arg(uStageArgs[s].x, current, tex), Arg(uStageArgs[s].y, current, tex), tex);
        float a;
        int alphaOp = uStageOps[s].y;
        if (alphaOp == 1) {
            a = s == 0 ? vDiffuse.a : current.a;
        } else {
            a = Op(alphaOp, Arg(uStageArgs[s].z, current, tex), Arg(uStageArgs[s].w, current, tex), tex).a;
        }
        current = clamp(vec4(c.rgb, a), 0.0, 1.0);
    }
    if (!AlphaPasses(current.a)) discard;
    oColour = current;
}
)";

unsigned Compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        plat::DebugOut("d3d: shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

bool Program::Build() {
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentSource);
    if (!vs || !fs) {
        glDeleteShader(vs);
        glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        Release();
        return false;
    }
    uPretransformed_ = glGetUniformLocation(program_, "uPretransformed");
    uHasDiffuse_ = glGetUniformLocation(program_, "uHasDiffuse");
    uHasTex_ = glGetUniformLocation(program_, "uHasTex");
    uMatrix_ = glGetUniformLocation(program_, "uMatrix");
    uViewport_ = glGetUniformLocation(program_, "uViewport");
    uStageOps_ = glGetUniformLocation(program_, "uStageOps");
    uStageArgs_ = glGetUniformLocation(program_, "uStageArgs");
    uTexBound_ = glGetUniformLocation(program_, "uTexBound");
    uFactor_ = glGetUniformLocation(program_, "uFactor");
    uAlphaFunc_ = glGetUniformLocation(program_, "uAlphaFunc");
    uAlphaRef_ = glGetUniformLocation(program_, "uAlphaRef");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "uTex0"), 0);
    glUniform1i(glGetUniformLocation(program_, "uTex1"), 1);
    return true;
}

void Program::Release() {
    if (program_) {
        glDeleteProgram(program_);
        program_ = 0;
    }
}

void Program::Use(const PipelineSetup& s) const {
    glUseProgram(program_);
    glUniform1i(uPretransformed_, s.pretransformed);
    glUniform1i(uHasDiffuse_, s.hasDiffuse);
    glUniform1i(uHasTex_, s.hasTexCoord);
    // Row-major with row vectors is column-major with column vectors: no transpose.
    glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, s.matrix);
    glUniform4fv(uViewport_, 1, s.viewport);
    GLint ops[4] = {s.stages[0].colourOp, s.stages[0].alphaOp, s.stages[1].colourOp, s.stages[1].alphaOp};
    glUniform2iv(uStageOps_, 2, ops);
    GLint args[8] = {s.stages[0].colourArg1, s.stages[0].colourArg2, s.stages[0].alphaArg1,
                     s.stages[0].alphaArg2,  s.stages[1].colourArg1, s.stages[1].colourArg2,
                     s.stages[1].alphaArg1,  s.stages[1].alphaArg2};
    glUniform4iv(uStageArgs_, 2, args);
    GLint bound[2] = {s.stages[0].textureBound, s.stages[1].textureBound};
    glUniform1iv(uTexBound_, 2, bound);
    glUniform4fv(uFactor_, 1, s.textureFactor);
    glUniform1i(uAlphaFunc_, s.alphaFunc);
    glUniform1i(uAlphaRef_, s.alphaRef);
}

} // namespace plat::d3d::gl
