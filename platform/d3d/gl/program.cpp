/*
 * Turns a PipelineSetup into a linked GLSL program, makes it current and brings its uniforms up to
 * date. The values that shape the code form a key; when the key is new they are written as
 * #defines in front of two fixed shader sources, which are compiled, linked and kept in a map. The
 * remaining values travel as uniforms, and each program's record remembers what it was last sent,
 * so that unchanged ones cost no call. The OpenGL objects live until Release, which needs the
 * context current.
 */
#include "platform/d3d/gl/program.h"

#include "platform/base/debug.h"
#include "platform/d3d/gl/gl.h"

#include <cstring>
#include <string>

namespace plat::d3d::gl {

namespace {

// Direct3D's clip space has z from 0 to w and y up with the first row of the target at the top;
// pixel centres sit at integer screen coordinates. The target's first row is stored first, so the
// final flip of y keeps textures, render targets and read-backs top-down.
const char* kVertexSource = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uMatrix;
uniform vec4 uViewport;
out vec4 vDiffuse;
out vec2 vTexCoord;
void main() {
    vec4 clip;
#if PRETRANSFORMED
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    vec2 ndc = vec2((aPosition.x - uViewport.x) * 2.0 / uViewport.z - 1.0,
                    1.0 - (aPosition.y - uViewport.y) * 2.0 / uViewport.w);
    clip = vec4(ndc * w, aPosition.z * w, w);
#else
    clip = uMatrix * vec4(aPosition.xyz, 1.0);
#endif
    clip.x += clip.w / uViewport.z;
    clip.y -= clip.w / uViewport.w;
    gl_Position = vec4(clip.x, -clip.y, 2.0 * clip.z - clip.w, clip.w);
#if HAS_DIFFUSE
    vDiffuse = aDiffuse;
#else
    vDiffuse = vec4(1.0);
#endif
#if HAS_TEX
    vTexCoord = aTexCoord;
#else
    vTexCoord = vec2(0.0);
#endif
}
)";

// STAGEn_* are the stage's operations and arguments, TEXn whether a texture is bound, STAGEn_SKIP
// whether the stage reads a texture that is not bound: such a stage is left out and the colour so far
// passes through, so untextured drawing keeps its vertex colour and alpha. ALPHA_FUNC is the
// comparison of the alpha test (8: always).
const char* kFragmentSource = R"(
in vec4 vDiffuse;
in vec2 vTexCoord;
uniform sampler2D uTex0;
uniform sampler2D uTex1;
uniform vec4 uFactor;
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

vec4 Stage(int colourOp, int c1, int c2, int alphaOp, int a1, int a2, bool first, vec4 current, vec4 tex) {
    vec4 c = Op(colourOp, Arg(c1, current, tex), Arg(c2, current, tex), tex);
    float a;
    if (alphaOp == 1) {
        a = first ? vDiffuse.a : current.a;
    } else {
        a = Op(alphaOp, Arg(a1, current, tex), Arg(a2, current, tex), tex).a;
    }
    return clamp(vec4(c.rgb, a), 0.0, 1.0);
}

bool AlphaPasses(float alpha) {
    int a = int(floor(clamp(alpha, 0.0, 1.0) * 255.0 + 0.5));
    if (ALPHA_FUNC == 1) return false;
    if (ALPHA_FUNC == 2) return a < uAlphaRef;
    if (ALPHA_FUNC == 3) return a == uAlphaRef;
    if (ALPHA_FUNC == 4) return a <= uAlphaRef;
    if (ALPHA_FUNC == 5) return a > uAlphaRef;
    if (ALPHA_FUNC == 6) return a != uAlphaRef;
    if (ALPHA_FUNC == 7) return a >= uAlphaRef;
    return true;
}

void main() {
    vec4 current = vDiffuse;
#if STAGE0_COLOUR != 1
#if !STAGE0_SKIP
    vec4 tex0 = TEX0 ? texture(uTex0, vTexCoord) : vec4(1.0);
    current = Stage(STAGE0_COLOUR, STAGE0_C1, STAGE0_C2, STAGE0_ALPHA, STAGE0_A1, STAGE0_A2, true, current, tex0);
#endif
#if STAGE1_COLOUR != 1 && !STAGE1_SKIP
    vec4 tex1 = TEX1 ? texture(uTex1, vTexCoord) : vec4(1.0);
    current = Stage(STAGE1_COLOUR, STAGE1_C1, STAGE1_C2, STAGE1_ALPHA, STAGE1_A1, STAGE1_A2, false, current, tex1);
#endif
#endif
    if (!AlphaPasses(current.a)) discard;
    oColour = current;
}
)";

// Whether an operation reads the stage's texture through its arguments (or, blending by texture
// alpha, by itself).
bool ReadsTexture(int op, int arg1, int arg2) {
    // These numbers are the ones Op and Arg test in the fragment source and must change together
    // with them. Only the low four bits of an argument choose its source; 16 (complement) and 32
    // (alpha replicate) are modifiers, so 34 & 15 = 2 still counts as the texture.
    constexpr int kDisable = 1, kSelectArg1 = 2, kSelectArg2 = 3, kBlendTextureAlpha = 13;
    constexpr int kSelectMask = 15, kTexture = 2;
    bool first = (arg1 & kSelectMask) == kTexture, second = (arg2 & kSelectMask) == kTexture;
    switch (op) {
    case kDisable:
        return false;
    // The texture's alpha is the blend weight here, so it is read even when neither argument names
    // the texture.
    case kBlendTextureAlpha:
        return true;
    case kSelectArg1:
        return first;
    case kSelectArg2:
        return second;
    default:
        return first || second;
    }
}

// Whatever is written here has to be covered by KeyOf too, or two setups needing different code
// would share one program. The skip flags need no place of their own in the key, being derived
// from values already in it.
std::string Defines(const PipelineSetup& s) {
    // GLSL wants #version ahead of everything else, so it opens the header and the shader bodies
    // carry none.
    std::string d = "#version 330 core\n";
    auto define = [&](const char* name, int value) {
        d += "#define " + std::string(name) + " " + std::to_string(value) + "\n";
    };
    define("PRETRANSFORMED", s.pretransformed);
    define("HAS_DIFFUSE", s.hasDiffuse);
    define("HAS_TEX", s.hasTexCoord);
    define("ALPHA_FUNC", s.alphaFunc);
    const char* names[2][7] = {
        {"STAGE0_COLOUR", "STAGE0_C1", "STAGE0_C2", "STAGE0_ALPHA", "STAGE0_A1", "STAGE0_A2", "TEX0"},
        {"STAGE1_COLOUR", "STAGE1_C1", "STAGE1_C2", "STAGE1_ALPHA", "STAGE1_A1", "STAGE1_A2", "TEX1"}};
    for (int i = 0; i < 2; ++i) {
        const StageSetup& st = s.stages[i];
        const int values[7] = {
            st.colourOp, st.colourArg1, st.colourArg2, st.alphaOp, st.alphaArg1, st.alphaArg2, 0};
        // Stops at six: the seventh name, TEXn, is written separately because the shader uses it
        // as the condition of ?:, which must be a bool, and GLSL does not convert 1 or 0 to one.
        for (int j = 0; j < 6; ++j) {
            define(names[i][j], values[j]);
        }
        d += std::string("#define ") + names[i][6] + (st.textureBound ? " true\n" : " false\n");
        // One unbound read, in colour or in alpha, drops the whole stage. With colourOp 4,
        // arguments 2 and 0 and no texture, ReadsTexture is true and the skip flag becomes 1, so
        // the colour so far passes on unmultiplied.
        bool skip = !st.textureBound && (ReadsTexture(st.colourOp, st.colourArg1, st.colourArg2) ||
                                         ReadsTexture(st.alphaOp, st.alphaArg1, st.alphaArg2));
        define(i == 0 ? "STAGE0_SKIP" : "STAGE1_SKIP", skip);
    }
    return d;
}

// Returns 0 on failure, after logging the compiler's message and deleting the shader; otherwise
// the caller owns the shader.
unsigned Compile(GLenum type, const std::string& header, const char* body) {
    GLuint shader = glCreateShader(type);
    // OpenGL joins the two strings in order; the null lengths below mean both are null-terminated.
    const char* parts[2] = {header.c_str(), body};
    glShaderSource(shader, 2, parts, nullptr);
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

// Makes no OpenGL call, so the programs themselves are freed only by an earlier Release.
Programs::~Programs() = default;

// Slots 0 to 3 hold the flags and the alpha function, 4 to 10 stage 0 and 11 to 17 stage 1,
// filling the 18 entries exactly. Matrix, viewport, factor and alpha reference stay out: they are
// uniforms, and changing them must not build another program.
Programs::Key Programs::KeyOf(const PipelineSetup& s) {
    Key key{s.pretransformed, s.hasDiffuse, s.hasTexCoord, s.alphaFunc};
    size_t n = 4;
    for (const StageSetup& stage : s.stages) {
        for (int v : {stage.colourOp, stage.colourArg1, stage.colourArg2, stage.alphaOp, stage.alphaArg1,
                      stage.alphaArg2, int(stage.textureBound)}) {
            key[n++] = v;
        }
    }
    return key;
}

void Programs::Release() {
    for (auto& [key, built] : built_) {
        glDeleteProgram(built.program);
    }
    built_.clear();
    // It pointed into the map just cleared; left set, the next Use with the same key would take
    // the shortcut through a dangling pointer. lastKey_ can stay, since last_ is tested first.
    last_ = nullptr;
}

bool Programs::Use(const PipelineSetup& s) {
    Key key = KeyOf(s);
    // The shortcut issues no glUseProgram, so it relies on the program bound by the previous call
    // still being current.
    if (last_ && key == lastKey_) {
        LoadUniforms(s, last_);
        return true;
    }
    auto it = built_.find(key);
    if (it == built_.end()) {
        std::string header = Defines(s);
        GLuint vs = Compile(GL_VERTEX_SHADER, header, kVertexSource);
        GLuint fs = Compile(GL_FRAGMENT_SHADER, header, kFragmentSource);
        Built b;
        if (vs && fs) {
            b.program = glCreateProgram();
            glAttachShader(b.program, vs);
            glAttachShader(b.program, fs);
            glLinkProgram(b.program);
            GLint ok = 0;
            glGetProgramiv(b.program, GL_LINK_STATUS, &ok);
            if (!ok) {
                glDeleteProgram(b.program);
                b.program = 0;
            }
        }
        // Attached shaders are only marked here and go when their program is deleted; a 0 from a
        // failed Compile is ignored by OpenGL.
        glDeleteShader(vs);
        glDeleteShader(fs);
        // Nothing is cached on failure, so the next call with this setup compiles again. The
        // previously bound program and last_ are untouched and still agree.
        if (!b.program) {
            return false;
        }
        // A uniform the compiled code does not use, such as uMatrix when PRETRANSFORMED is 1, gets
        // location -1, and OpenGL silently ignores uploads to it.
        b.uMatrix = glGetUniformLocation(b.program, "uMatrix");
        b.uViewport = glGetUniformLocation(b.program, "uViewport");
        b.uFactor = glGetUniformLocation(b.program, "uFactor");
        b.uAlphaRef = glGetUniformLocation(b.program, "uAlphaRef");
        // glUniform1i acts on the current program, so it is bound first. The sampler units never
        // change afterwards, and the program keeps them, so once is enough.
        glUseProgram(b.program);
        glUniform1i(glGetUniformLocation(b.program, "uTex0"), 0);
        glUniform1i(glGetUniformLocation(b.program, "uTex1"), 1);
        it = built_.emplace(key, b).first;
    }
    // Map elements do not move when others are inserted, so this pointer stays valid in last_
    // until Release clears the map.
    Built* b = &it->second;
    glUseProgram(b->program);
    lastKey_ = key;
    last_ = b;
    LoadUniforms(s, b);
    return true;
}

// The program of `b` must already be current, as both paths in Use ensure. Until `loaded` is set
// everything is sent, whatever the zeros in a fresh record happen to match. The comparison is
// bytewise: 0.0 against -0.0 merely causes a spare upload.
void Programs::LoadUniforms(const PipelineSetup& s, Built* b) {
    // Row-major with row vectors is column-major with column vectors: no transpose.
    if (!b->loaded || std::memcmp(b->matrix, s.matrix, sizeof b->matrix) != 0) {
        glUniformMatrix4fv(b->uMatrix, 1, GL_FALSE, s.matrix);
        std::memcpy(b->matrix, s.matrix, sizeof b->matrix);
    }
    if (!b->loaded || std::memcmp(b->viewport, s.viewport, sizeof b->viewport) != 0) {
        glUniform4fv(b->uViewport, 1, s.viewport);
        std::memcpy(b->viewport, s.viewport, sizeof b->viewport);
    }
    if (!b->loaded || std::memcmp(b->factor, s.textureFactor, sizeof b->factor) != 0) {
        glUniform4fv(b->uFactor, 1, s.textureFactor);
        std::memcpy(b->factor, s.textureFactor, sizeof b->factor);
    }
    // On the 0 to 255 scale to which the shader rounds alpha: alpha 0.5 becomes floor(127.5 + 0.5)
    // = 128, which passes function 7 (>=) with a reference of 128 but fails function 5 (>).
    if (!b->loaded || b->alphaRef != s.alphaRef) {
        glUniform1i(b->uAlphaRef, s.alphaRef);
        b->alphaRef = s.alphaRef;
    }
    b->loaded = true;
}

} // namespace plat::d3d::gl
