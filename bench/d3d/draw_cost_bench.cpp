// What a draw call through the graphics layer costs next to the same drawing in plain OpenGL 3.3:
// each round draws one frame through the layer and one with OpenGL directly, in turn, and reports
// both times and their ratio. Both paths upload the vertices of every draw and reuse one index
// pattern, draw into a 1024 x 1024 target, compose it onto a 1280 x 720 frame and read that back.
#include "platform/d3d/d3dx9.h"
#include "platform/d3d/simulation.h"

// Has to come before the GL headers: glext.h declares prototypes such as glCreateProgram only when
// this is defined, and GlPath calls them directly.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int kTarget = 1024, kWidth = 1280, kHeight = 720;
// Quads in a whole frame, however many draws they are split into. Scene divides this by the draw
// count in whole numbers, so the count should divide it evenly: 100 draws give 10 quads each,
// while 3 draws would give 333 each and leave one quad undrawn.
constexpr int kQuads = 1000;

// 24 bytes, with the colour at offset 12 and the texture coordinates at 16. kQuadFvf and the
// offsets GlPath passes to Layout describe the same bytes, so all three change together.
struct QuadVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
// 20 bytes, with the colour at offset 16. Positions are already in target pixels, and rhw is 1, so
// Direct3D applies no transform to them.
struct LineVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
};
// 28 bytes, with the colour at offset 16 and the texture coordinates at 20. Used for the one quad
// that composes the target onto the frame.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
// Direct3D reads the elements in a fixed order (position, diffuse, texture coordinates), whatever
// the order of the flags, so the fields of the structs have to keep that order.
constexpr DWORD kQuadFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
constexpr DWORD kLineFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Quads are textured, indexed triangle lists; Outlines are untextured triangle strips; Lines are
// untextured, antialiased line strips.
enum class Kind { Quads, Outlines, Lines };

// The vertices of every draw of a frame, made once: both paths copy them out draw by draw.
struct Scene {
    Kind kind;
    int draws = 0;
    int perDraw = 0; // quads, or vertices of a strip
    // The quads of all draws back to back, four vertices each: draw d starts at vertex d * 4 *
    // perDraw. Empty for the other kinds.
    std::vector<QuadVertex> quads;
    // Filled for Outlines as well as Lines; draw d starts at d * perDraw.
    std::vector<LineVertex> lines;
    // Indices for the quads of one draw, counted from 0. Each draw uploads its vertices at the
    // start of the buffer, so the same indices serve all of them. Empty for strips, for which
    // LayerPath then makes no index buffer.
    std::vector<std::uint16_t> pattern;
    ScreenVertex screen[4];

    // The seed is fixed, so the same arguments give the same scene from run to run and the timings
    // stay comparable.
    Scene(Kind k, int drawCount) : kind(k), draws(drawCount) {
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        if (kind == Kind::Quads) {
            perDraw = kQuads / draws;
            for (int q = 0; q < kQuads; ++q) {
                // Centres lie in clip units from -1 to 1 with y up, and a quad is 0.1 wide, about
                // 51 pixels of the 1024-pixel target. Quads near the border are partly clipped.
                float cx = unit(random), cy = unit(random), s = 0.05f;
                // An alpha of 0x80 is about one half, so every quad really blends with what lies
                // under it.
                std::uint32_t c = 0x80000000u | (random() & 0xFFFFFFu);
                quads.push_back({cx - s, cy + s, 0, c, 0, 0});
                quads.push_back({cx + s, cy + s, 0, c, 1, 0});
                quads.push_back({cx - s, cy - s, 0, c, 0, 1});
                quads.push_back({cx + s, cy - s, 0, c, 1, 1});
            }
            for (int q = 0; q < perDraw; ++q) {
                // Two triangles that share the edge between corners 1 and 2. Quad 1 gets 4, 5, 6,
                // 6, 5, 7. The highest index, with all 1000 quads in one draw, is 3999, well
                // within 16 bits.
                for (int i : {0, 1, 2, 2, 1, 3}) {
                    pattern.push_back(static_cast<std::uint16_t>(4 * q + i));
                }
            }
        } else {
            // Outlines are ribbons of 361 pairs around a circle; lines are the 361 points themselves.
            bool ribbon = kind == Kind::Outlines;
            perDraw = ribbon ? 722 : 361;
            for (int d = 0; d < draws; ++d) {
                // Centres fall between 112 and 912 and radii between 20 and 180, so some circles
                // run past the edge of the target and are clipped.
                float cx = 512 + 400 * unit(random), cy = 512 + 400 * unit(random),
                      r = 20 + 80 * (unit(random) + 1);
                std::uint32_t c = 0xA0000000u | (random() & 0xFFFFFFu);
                // Both 0 and 360 degrees are included: the last point repeats the first and closes
                // the circle, hence 361 points and not 360.
                for (int p = 0; p <= 360; ++p) {
                    float a = float(p) * 3.14159265f / 180.0f;
                    float x = cx + r * std::cos(a), y = cy + r * std::sin(a);
                    lines.push_back({x, y, 0, 1, c});
                    if (ribbon) {
                        // The inner edge, 3 pixels inside the outer one. Outer and inner points
                        // alternate, which is the order a triangle strip needs to form a ribbon.
                        lines.push_back({cx + (r - 3) * std::cos(a), cy + (r - 3) * std::sin(a), 0, 1, c});
                    }
                }
            }
        }
        // Direct3D 9 puts pixel centres at whole coordinates, so a quad that covers the frame
        // exactly runs from -0.5 to 1279.5 and from -0.5 to 719.5. The white diffuse colour leaves
        // the texture unchanged when the two are multiplied.
        const float w = kWidth - 0.5f, h = kHeight - 0.5f;
        const ScreenVertex s[4] = {{-0.5f, -0.5f, 0, 1, 0xFFFFFFFFu, 0, 0},
                                   {w, -0.5f, 0, 1, 0xFFFFFFFFu, 1, 0},
                                   {-0.5f, h, 0, 1, 0xFFFFFFFFu, 0, 1},
                                   {w, h, 0, 1, 0xFFFFFFFFu, 1, 1}};
        std::memcpy(screen, s, sizeof s);
    }
};

// A white, opaque disc on transparent black. For size 64 the limit is 1024: at row 32 the texel in
// column 0 gives 32 * 32 = 1024 and stays clear, the one in column 1 gives 961 and is white. All
// four bytes of a texel are equal, so the channel order makes no difference.
std::vector<std::uint32_t> RoundTexels(int size) {
    std::vector<std::uint32_t> texels(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = float(x) - size / 2.0f, dy = float(y) - size / 2.0f;
            texels[size_t(y) * size + x] = dx * dx + dy * dy < size * size / 4.0f ? 0xFFFFFFFFu : 0;
        }
    }
    return texels;
}

// The scene through the layer, as the effects draw it: a dynamic buffer locked with DISCARD for
// every draw, a managed index pattern.
class LayerPath {
public:
    explicit LayerPath(const Scene& scene) : scene_(scene) {
        // The handle is only a number cast to HWND; no window is created for it here. Its client
        // size is set by hand before the device is made.
        window_ = reinterpret_cast<HWND>(std::uintptr_t{0xC00});
        plat::d3d::SetWindowClientSize(window_, kWidth, kHeight);
        d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp;
        pp.Windowed = TRUE;
        pp.hDeviceWindow = window_;
        // On failure ok_ stays false and the resource pointers stay null, which the destructor
        // allows for.
        if (!d3d_ || d3d_->CreateDevice(0, D3DDEVTYPE_HAL, window_,
                                        D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp,
                                        &device_) != D3D_OK) {
            return;
        }
        device_->CreateTexture(kTarget, kTarget, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                               &target_, nullptr);
        // Two views of one image: Frame draws into the surface, then samples the texture that owns
        // it.
        target_->GetSurfaceLevel(0, &targetSurface_);
        device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer_);
        device_->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &shape_, nullptr);
        D3DLOCKED_RECT locked;
        shape_->LockRect(0, &locked, nullptr, 0);
        std::vector<std::uint32_t> texels = RoundTexels(64);
        std::memcpy(locked.pBits, texels.data(), texels.size() * 4);
        shape_->UnlockRect(0);
        // Sized for the vertices of the whole scene, although each draw fills only its own share
        // from offset 0. One of the two vectors is empty, so the maximum picks the one in use:
        // 1000 quads take 96,000 bytes. The lower bound keeps room for the composing quad.
        UINT bytes = static_cast<UINT>(
            std::max(scene.quads.size() * sizeof(QuadVertex), scene.lines.size() * sizeof(LineVertex)));
        device_->CreateVertexBuffer(std::max<UINT>(bytes, sizeof scene.screen),
                                    D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &dynamic_,
                                    nullptr);
        if (!scene.pattern.empty()) {
            device_->CreateIndexBuffer(static_cast<UINT>(scene.pattern.size() * 2), 0, D3DFMT_INDEX16,
                                       D3DPOOL_MANAGED, &pattern_, nullptr);
            void* data = nullptr;
            pattern_->Lock(0, 0, &data, 0);
            std::memcpy(data, scene.pattern.data(), scene.pattern.size() * 2);
            pattern_->Unlock();
        }
        ok_ = true;
    }

    // Bindings are cleared before the objects are released, and the device and the Direct3D object
    // go last, after everything made from them. Null entries are skipped, so a constructor that
    // returned early is cleaned up by the same loop.
    ~LayerPath() {
        if (device_) {
            device_->SetTexture(0, nullptr);
            device_->SetStreamSource(0, nullptr, 0, 0);
            device_->SetIndices(nullptr);
        }
        for (IUnknownLike* object : std::initializer_list<IUnknownLike*>{
                 pattern_, dynamic_, shape_, backBuffer_, targetSurface_, target_, device_, d3d_}) {
            if (object) {
                object->Release();
            }
        }
        plat::d3d::SetWindowClientSize(window_, 0, 0);
    }

    // Has to be checked before Frame, which uses the device and its resources without testing
    // them.
    bool Ok() const { return ok_; }

    // Two scenes: the draws go into the target, then the target goes onto the back buffer as one
    // quad, and Present ends the frame. The second half changes blending, texture, vertex format
    // and stream, so the first half sets up its state again on every call.
    void Frame() {
        device_->SetRenderTarget(0, targetSurface_);
        device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
        device_->BeginScene();
        device_->SetRenderState(D3DRS_ZENABLE, FALSE);
        device_->SetRenderState(D3DRS_LIGHTING, FALSE);
        device_->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device_->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device_->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device_->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device_->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        if (scene_.kind == Kind::Quads) {
            D3DXMATRIX world, identity, projection;
            // Scaling by 512 and projecting a width of 1024 cancel out, so quad positions act as
            // clip coordinates: x = 0.5 becomes 256, then 256 * 2 / 1024 = 0.5. The layer still
            // gets three real matrices to handle.
            D3DXMatrixScaling(&world, kTarget / 2.0f, kTarget / 2.0f, 1);
            D3DXMatrixIdentity(&identity);
            D3DXMatrixOrthoLH(&projection, kTarget, kTarget, 0, 100);
            device_->SetTransform(D3DTS_WORLD, &world);
            device_->SetTransform(D3DTS_VIEW, &identity);
            device_->SetTransform(D3DTS_PROJECTION, &projection);
            device_->SetTexture(0, shape_);
            device_->SetFVF(kQuadFvf);
            device_->SetStreamSource(0, dynamic_, 0, sizeof(QuadVertex));
            device_->SetIndices(pattern_);
            UINT vertices = 4 * UINT(scene_.perDraw);
            for (int d = 0; d < scene_.draws; ++d) {
                // The vertices of this draw land at the start of the buffer, so base vertex and
                // start index stay 0 for every draw.
                Fill(&scene_.quads[size_t(d) * vertices], vertices * sizeof(QuadVertex));
                device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, vertices, 0,
                                              2 * UINT(scene_.perDraw));
            }
        } else {
            bool lines = scene_.kind == Kind::Lines;
            device_->SetTexture(0, nullptr);
            device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, lines);
            device_->SetFVF(kLineFvf);
            device_->SetStreamSource(0, dynamic_, 0, sizeof(LineVertex));
            UINT vertices = UINT(scene_.perDraw);
            for (int d = 0; d < scene_.draws; ++d) {
                Fill(&scene_.lines[size_t(d) * vertices], vertices * sizeof(LineVertex));
                // DrawPrimitive takes a number of primitives, not vertices: 361 points make 360
                // lines, and 722 ribbon points make 720 triangles.
                device_->DrawPrimitive(lines ? D3DPT_LINESTRIP : D3DPT_TRIANGLESTRIP, 0,
                                       lines ? vertices - 1 : vertices - 2);
            }
            // Switched off again so that the state does not carry over into the composing quad.
            device_->SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, FALSE);
        }
        device_->EndScene();

        // The target has to stop being the render target before it is bound as a texture below;
        // one image cannot be drawn to and sampled at once.
        device_->SetRenderTarget(0, backBuffer_);
        device_->BeginScene();
        // Blending over the target leaves its alpha below 1 (a half-transparent quad over the
        // opaque clear gives about 0.75). With blending still on, the back buffer's old contents
        // would show through.
        device_->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device_->SetTexture(0, target_);
        device_->SetFVF(kScreenFvf);
        device_->SetStreamSource(0, dynamic_, 0, sizeof(ScreenVertex));
        Fill(scene_.screen, sizeof scene_.screen);
        device_->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
        // Unbinds the target so that the next frame can draw into it again.
        device_->SetTexture(0, nullptr);
        device_->EndScene();
        device_->Present(nullptr, nullptr, nullptr, nullptr);
    }

private:
    // Uploads the vertices of one draw. DISCARD drops the old contents, so the driver can hand out
    // fresh memory and need not wait for earlier draws that still read the buffer. The data always
    // starts at offset 0, and `bytes` must not exceed the size the buffer was created with.
    void Fill(const void* vertices, size_t bytes) {
        void* data = nullptr;
        dynamic_->Lock(0, static_cast<UINT>(bytes), &data, D3DLOCK_DISCARD);
        std::memcpy(data, vertices, bytes);
        dynamic_->Unlock();
    }

    // Held by reference: the scene has to outlive this object.
    const Scene& scene_;
    HWND window_ = nullptr;
    IDirect3D9* d3d_ = nullptr;
    IDirect3DDevice9* device_ = nullptr;
    IDirect3DTexture9* target_ = nullptr;
    IDirect3DSurface9* targetSurface_ = nullptr;
    IDirect3DSurface9* backBuffer_ = nullptr;
    IDirect3DTexture9* shape_ = nullptr;
    IDirect3DVertexBuffer9* dynamic_ = nullptr;
    IDirect3DIndexBuffer9* pattern_ = nullptr;
    bool ok_ = false;
};

// The attribute locations are those Layout fills: 0 position, 1 colour, 2 texture coordinates. The
// fourth position component is replaced by 1, so the rhw of line and screen vertices is ignored.
const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aDiffuse;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uMatrix;
out vec4 vDiffuse;
out vec2 vTexCoord;
void main() {
    gl_Position = uMatrix * vec4(aPosition.xyz, 1.0);
    vDiffuse = aDiffuse;
    vTexCoord = aTexCoord;
}
)";
// One program serves both kinds of drawing, with uTextured choosing between them. uTexture is not
// set anywhere: a sampler uniform starts at 0, which is the texture unit in use.
const char* kFragmentShader = R"(#version 330 core
in vec4 vDiffuse;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform int uTextured;
out vec4 oColour;
void main() {
    oColour = uTextured != 0 ? texture(uTexture, vTexCoord) * vDiffuse : vDiffuse;
}
)";

// The same scene with OpenGL directly: what the layer would cost if it added nothing.
class GlPath {
public:
    // Makes a context on a hidden 1 x 1 window, since all drawing goes to framebuffer objects. The
    // attributes must be set before the window and context are created. The context is not current
    // when the constructor returns; Frame and the destructor make it current for themselves.
    explicit GlPath(const Scene& scene) : scene_(scene) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window_ = SDL_CreateWindow("gl", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        context_ = window_ ? SDL_GL_CreateContext(window_) : nullptr;
        if (!context_) {
            return;
        }
        program_ = glCreateProgram();
        for (auto [type, source] :
             {std::pair{GL_VERTEX_SHADER, kVertexShader}, {GL_FRAGMENT_SHADER, kFragmentShader}}) {
            GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(program_, shader);
            // The shader is attached, so this only marks it; it is freed along with the program.
            glDeleteShader(shader);
        }
        glLinkProgram(program_);
        uMatrix_ = glGetUniformLocation(program_, "uMatrix");
        uTextured_ = glGetUniformLocation(program_, "uTextured");
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ebo_);
        // The vertex array remembers the index buffer bound while it is bound, so Frame gets the
        // indices by binding vao_ alone. Binding the index buffer first would not be recorded in
        // it.
        glBindVertexArray(vao_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(scene.pattern.size() * 2), scene.pattern.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        target_ = MakeTarget(kTarget, kTarget, &targetFbo_);
        frame_ = MakeTarget(kWidth, kHeight, &frameFbo_);
        glGenTextures(1, &shape_);
        glBindTexture(GL_TEXTURE_2D, shape_);
        std::vector<std::uint32_t> texels = RoundTexels(64);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        // No mipmaps are uploaded, and the default minifying filter needs them: without this line
        // the texture would be incomplete and not sample properly. Nearest also matches Direct3D's
        // default point sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        SDL_GL_MakeCurrent(window_, nullptr);
    }

    ~GlPath() {
        if (context_) {
            // GL objects can be deleted only with their context current. The context is then
            // released and deleted before the window it was made for.
            SDL_GL_MakeCurrent(window_, context_);
            GLuint textures[] = {target_, frame_, shape_}, fbos[] = {targetFbo_, frameFbo_},
                   buffers[] = {vbo_, ebo_};
            glDeleteTextures(3, textures);
            glDeleteFramebuffers(2, fbos);
            glDeleteBuffers(2, buffers);
            glDeleteVertexArrays(1, &vao_);
            glDeleteProgram(program_);
            SDL_GL_MakeCurrent(window_, nullptr);
            SDL_GL_DeleteContext(context_);
        }
        if (window_) {
            SDL_DestroyWindow(window_);
        }
    }

    bool Ok() const { return context_ != nullptr; }

    // Follows the steps of LayerPath::Frame: draws into the target, composes it onto the frame,
    // reads the frame back. A change to what one path draws needs the same change in the other, or
    // the ratio no longer compares like with like.
    void Frame() {
        SDL_GL_MakeCurrent(window_, context_);
        glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
        glViewport(0, 0, kTarget, kTarget);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program_);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        if (scene_.kind == Kind::Quads) {
            // Despite the name it negates y. The quads' upper side then lands in the first texture
            // row, which v = 0 samples at the top of the composed frame.
            const float identity[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
            glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, identity);
            glUniform1i(uTextured_, 1);
            glBindTexture(GL_TEXTURE_2D, shape_);
            // Attribute pointers take the buffer bound at the time of the call, so vao_ and vbo_
            // have to be bound first. They refer to the buffer by name, so the uploads in the loop
            // need no new layout.
            Layout(sizeof(QuadVertex), 3, 12, 16);
            size_t vertices = 4 * size_t(scene_.perDraw);
            for (int d = 0; d < scene_.draws; ++d) {
                // Giving the buffer new storage for every draw is the counterpart of the layer's
                // DISCARD lock.
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices * sizeof(QuadVertex)),
                             &scene_.quads[size_t(d) * vertices], GL_STREAM_DRAW);
                glDrawElements(GL_TRIANGLES, 6 * scene_.perDraw, GL_UNSIGNED_SHORT, nullptr);
            }
        } else {
            bool lines = scene_.kind == Kind::Lines;
            PixelMatrix(kTarget, kTarget);
            glUniform1i(uTextured_, 0);
            if (lines) {
                glEnable(GL_LINE_SMOOTH);
            }
            Layout(sizeof(LineVertex), 4, 16, -1);
            size_t vertices = size_t(scene_.perDraw);
            for (int d = 0; d < scene_.draws; ++d) {
                glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices * sizeof(LineVertex)),
                             &scene_.lines[size_t(d) * vertices], GL_STREAM_DRAW);
                // Takes the number of vertices, where DrawPrimitive in the other path takes the
                // number of primitives.
                glDrawArrays(lines ? GL_LINE_STRIP : GL_TRIANGLE_STRIP, 0, GLsizei(vertices));
            }
            glDisable(GL_LINE_SMOOTH);
        }

        glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
        glViewport(0, 0, kWidth, kHeight);
        glClear(GL_COLOR_BUFFER_BIT);
        // Off for the same reason as in the layer's path: the target's alpha must not affect the
        // composed frame.
        glDisable(GL_BLEND);
        PixelMatrix(kWidth, kHeight);
        glUniform1i(uTextured_, 1);
        glBindTexture(GL_TEXTURE_2D, target_);
        Layout(sizeof(ScreenVertex), 4, 16, 20);
        glBufferData(GL_ARRAY_BUFFER, sizeof scene_.screen, scene_.screen, GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glBindVertexArray(0);
        pixels_.resize(size_t(kWidth) * kHeight);
        // Waits until the drawing is finished, so the time of a frame includes the GPU's work and
        // not only the calls. The copy on the next line is timed as well.
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_BYTE, pixels_.data());
        window_store_ = pixels_;
        SDL_GL_MakeCurrent(window_, nullptr);
    }

private:
    // Returns the texture and hands back the framebuffer through `fbo`. The null pixel pointer
    // reserves storage without filling it. Both objects stay bound on return.
    static GLuint MakeTarget(int w, int h, GLuint* fbo) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        return texture;
    }

    // Pixel positions to clip space, first row at the top.
    void PixelMatrix(int w, int h) {
        // Stored column by column, so the last four numbers are the translation. At 1280 x 720, x
        // = 640 gives 0, y = 0 gives 1 and y = 720 gives -1.
        const float m[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
        glUniformMatrix4fv(uMatrix_, 1, GL_FALSE, m);
    }

    // `positions` is the number of floats in a position, `diffuse` and `tex` are byte offsets into
    // the vertex, and a negative `tex` means no texture coordinates. The program must not read a
    // stale pointer left by another layout, so attribute 2 is then disabled.
    static void Layout(size_t stride, int positions, int diffuse, int tex) {
        auto s = GLsizei(stride);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, positions, GL_FLOAT, GL_FALSE, s, nullptr);
        glEnableVertexAttribArray(1);
        // GL_BGRA as the component count reads the bytes of a 0xAARRGGBB value on a little-endian
        // machine as red, green, blue, alpha. It is allowed only with normalised values, which
        // scale each byte to 0..1: an alpha of 0xA0 becomes 160 / 255, about 0.63.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, s,
                              reinterpret_cast<const void*>(std::uintptr_t(diffuse)));
        if (tex >= 0) {
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, s,
                                  reinterpret_cast<const void*>(std::uintptr_t(tex)));
        } else {
            glDisableVertexAttribArray(2);
        }
    }

    const Scene& scene_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ebo_ = 0;
    GLuint target_ = 0, targetFbo_ = 0, frame_ = 0, frameFbo_ = 0, shape_ = 0;
    GLint uMatrix_ = -1, uTextured_ = -1;
    std::vector<std::uint32_t> pixels_, window_store_;
};

// Draws one scene through both paths in every iteration and times each separately. The scene is
// declared first, so it is destroyed after the two paths that refer to it.
void LayerAgainstGl(benchmark::State& state, Kind kind, int draws) {
    Scene scene(kind, draws);
    LayerPath layer(scene);
    GlPath gl(scene);
    if (!layer.Ok() || !gl.Ok()) {
        state.SkipWithError("no OpenGL 3.3");
        return;
    }
    // The first frames compile the shaders.
    layer.Frame();
    gl.Frame();
    using Clock = std::chrono::steady_clock;
    double layerSeconds = 0, glSeconds = 0;
    // The path that goes first changes with every iteration, so any advantage of going first or
    // second falls on both about equally.
    bool layerFirst = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        layerFirst ? layer.Frame() : gl.Frame();
        auto t1 = Clock::now();
        layerFirst ? gl.Frame() : layer.Frame();
        auto t2 = Clock::now();
        double first = std::chrono::duration<double>(t1 - t0).count();
        double second = std::chrono::duration<double>(t2 - t1).count();
        layerSeconds += layerFirst ? first : second;
        glSeconds += layerFirst ? second : first;
        layerFirst = !layerFirst;
        // The benchmark's own time is that of both paths together; the time of each appears only
        // in the counters. Registrations need UseManualTime for this value to be used.
        state.SetIterationTime(first + second);
    }
    double n = double(state.iterations());
    // Mean per frame: 3 seconds over 1000 iterations is 3 ms.
    state.counters["layer_ms"] = 1000 * layerSeconds / n;
    state.counters["gl_ms"] = 1000 * glSeconds / n;
    state.counters["ratio"] = glSeconds > 0 ? layerSeconds / glSeconds : 0;
}

// The four quad cases draw the same 1000 quads in more and more calls, so the growth in time
// between them comes from the cost per draw.
BENCHMARK_CAPTURE(LayerAgainstGl, quads_1_draw, Kind::Quads, 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerAgainstGl, quads_10_draws, Kind::Quads, 10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LayerAgainstGl, quads_100_draws, Kind::Quads, 100)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// One quad per draw: each call uploads just 96 bytes, so the overhead of the calls weighs most
// here.
BENCHMARK_CAPTURE(LayerAgainstGl, quads_1000_draws, Kind::Quads, 1000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// 500 ribbons of 720 triangles, 360,000 in a frame: far more vertex data per draw than in the quad
// cases.
BENCHMARK_CAPTURE(LayerAgainstGl, outline_strips_500, Kind::Outlines, 500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
// 500 strips of 360 segments each, with line antialiasing on in both paths.
BENCHMARK_CAPTURE(LayerAgainstGl, line_strips_500, Kind::Lines, 500)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
