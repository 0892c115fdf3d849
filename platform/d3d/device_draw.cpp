/*
 * Turns the Direct3D state held in state_ into OpenGL calls for clears, draws and render-target
 * read-backs. DrawPrimitive and DrawIndexedPrimitive check their arguments and meet in Draw, which
 * binds the framebuffer, raster state, textures, program and vertex layout in turn and then issues
 * one OpenGL draw. The helpers compare what is wanted with applied_, the record of what the
 * context was last given, and skip calls that would change nothing. Code that changes OpenGL state
 * on the side must therefore update that record or mark it unknown. Work that draws is also
 * reported to the context's fences, which are held before the target changes, is sampled or is
 * read back.
 */
#include "platform/d3d/device.h"
#include "platform/d3d/gl/gl.h"

#include <algorithm>
#include <cstring>

namespace plat::d3d {

namespace {

// Where the parts of one vertex lie, in bytes from its start. An offset of -1 means that the
// format lacks that part.
struct VertexLayout {
    UINT size = 0;
    int positionComponents = 0;
    int diffuseOffset = -1;
    int texOffset = -1;
};

// Walks the FVF bits in the fixed order in which Direct3D lays out a vertex, adding up sizes, so
// the order of the tests here must not change. XYZ with diffuse and one texture set gives 12 + 4 +
// 8 = 24 bytes, with diffuse at 12 and texture coordinates at 16. For other position types it
// returns false and leaves `out` untouched.
bool LayoutOf(DWORD fvf, VertexLayout* out) {
    VertexLayout l;
    DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZ) {
        l.positionComponents = 3;
    } else if (position == D3DFVF_XYZRHW) {
        l.positionComponents = 4;
    } else {
        return false;
    }
    l.size = 4 * static_cast<UINT>(l.positionComponents);
    // Normal, point size and specular only move the later offsets; no attribute is made from them.
    if (fvf & D3DFVF_NORMAL) {
        l.size += 12;
    }
    if (fvf & D3DFVF_PSIZE) {
        l.size += 4;
    }
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuseOffset = static_cast<int>(l.size);
        l.size += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.size += 4;
    }
    DWORD texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    // Each set counts as two floats, and only the first set's offset is kept.
    if (texCount > 0) {
        l.texOffset = static_cast<int>(l.size);
        l.size += 8 * texCount;
    }
    *out = l;
    return true;
}

// Gives the OpenGL mode and the number of vertices or indices that `count` primitives use: 4
// triangles take 12 as a list but 6 as a strip or fan. An unknown type returns false and leaves
// both outputs unset.
bool PrimitiveOf(D3DPRIMITIVETYPE type, UINT count, GLenum* mode, UINT* vertices) {
    switch (type) {
    case D3DPT_POINTLIST:
        *mode = GL_POINTS;
        *vertices = count;
        return true;
    case D3DPT_LINELIST:
        *mode = GL_LINES;
        *vertices = count * 2;
        return true;
    case D3DPT_LINESTRIP:
        *mode = GL_LINE_STRIP;
        *vertices = count + 1;
        return true;
    case D3DPT_TRIANGLELIST:
        *mode = GL_TRIANGLES;
        *vertices = count * 3;
        return true;
    case D3DPT_TRIANGLESTRIP:
        *mode = GL_TRIANGLE_STRIP;
        *vertices = count + 2;
        return true;
    case D3DPT_TRIANGLEFAN:
        *mode = GL_TRIANGLE_FAN;
        *vertices = count + 2;
        return true;
    default:
        return false;
    }
}

// `opaqueTarget` stands for a target whose format has no alpha. Direct3D reads destination alpha
// there as 1, so DESTALPHA becomes one and INVDESTALPHA zero, whatever the texture's alpha bytes
// hold.
GLenum BlendFactor(DWORD blend, bool opaqueTarget) {
    switch (blend) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return opaqueTarget ? GL_ONE : GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return opaqueTarget ? GL_ZERO : GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    // D3DBLEND_ONE arrives here, together with values not listed above.
    default:
        return GL_ONE;
    }
}

GLenum BlendOp(DWORD op) {
    switch (op) {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

GLenum CompareFunc(DWORD f) {
    switch (f) {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    // D3DCMP_ALWAYS and unlisted values let everything pass.
    default:
        return GL_ALWAYS;
    }
}

GLint AddressMode(DWORD a) {
    switch (a) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// Splits an A8R8G8B8 colour into red, green, blue, alpha order, each from 0 to 1: 0xFF800000 gives
// about 0.502, 0, 0, 1.
void ColourToFloats(D3DCOLOR c, float* out) {
    out[0] = float((c >> 16) & 255) / 255.0f;
    out[1] = float((c >> 8) & 255) / 255.0f;
    out[2] = float(c & 255) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// Row by column product a * b. The sum is built in a local, so `out` may be the same matrix as `a`
// or `b`.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, D3DMATRIX* out) {
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += a.m[i][k] * b.m[k][j];
            }
            r.m[i][j] = sum;
        }
    }
    *out = r;
}

} // namespace

// The record starts at -1, which equals no unit, so the first call after a reset always reaches
// OpenGL.
void Device::ActiveUnit(unsigned unit) {
    if (applied_.activeUnit != int(unit)) {
        glActiveTexture(GL_TEXTURE0 + unit);
        applied_.activeUnit = int(unit);
    }
}

namespace {

// After Prepare: an upload binds the texture to the active unit (unknown: either unit).
void NoteUpload(bool bound, unsigned name, int activeUnit, unsigned (&textures)[2]) {
    if (!bound) {
        return;
    }
    // The record covers units 0 and 1 only. With any other active unit it is unclear which entry
    // the upload replaced, so both become unknown and the next BindStageTextures binds again.
    if (activeUnit == 0 || activeUnit == 1) {
        textures[activeUnit] = name;
    } else {
        textures[0] = textures[1] = ~0u;
    }
}

} // namespace

// Attaches the current render target and depth surface to the draw framebuffer and sets the
// viewport, each only if it differs from the last time. Returns whether the framebuffer is
// complete; callers must not draw or clear when it is not.
bool Device::BindFramebuffer() {
    Texture* target = renderTarget_->GetTexture();
    bool bound = false;
    // Prepare may upload and so bind the texture to whichever unit is active; the record of bound
    // textures has to follow, or a later draw would skip a bind it needs.
    GLuint colour = target->Prepare(&bound);
    NoteUpload(bound, colour, applied_.activeUnit, applied_.textures);
    GLuint depth = 0;
    bool stencil = false;
    if (depthStencil_) {
        // The cast is unchecked: whatever is set as the depth surface has to be a DepthSurface.
        auto* d = static_cast<DepthSurface*>(depthStencil_);
        depth = d->Renderbuffer();
        stencil = d->HasStencil();
    }
    UINT level = renderTarget_->Level();
    if (!applied_.framebuffer || applied_.colour != colour || applied_.level != level ||
        applied_.depth != depth || applied_.stencil != stencil) {
        // The scene drawn into the old target ends here (gl/scene_fences.h says why it is held).
        context_->Fences().HoldIfDrawn();
        glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour,
                               static_cast<GLint>(level));
        // Both attachment points are emptied first. Otherwise, going from a depth-stencil surface
        // to a depth-only one would leave the old stencil attached.
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
        if (depth) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                      stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                                      GL_RENDERBUFFER, depth);
        }
        applied_.framebuffer = true;
        // Checked only when an attachment changes; later draws to the same target reuse the stored
        // answer.
        applied_.framebufferComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        applied_.colour = colour;
        applied_.level = level;
        applied_.depth = depth;
        applied_.stencil = stencil;
    }
    const D3DVIEWPORT9& vp = state_.viewport;
    if (!applied_.viewport || std::memcmp(&applied_.viewportValue, &vp, sizeof vp) != 0) {
        // Y needs no flip: rows are stored top-down, so Direct3D's top row is OpenGL's row 0.
        glViewport(static_cast<GLint>(vp.X), static_cast<GLint>(vp.Y), static_cast<GLsizei>(vp.Width),
                   static_cast<GLsizei>(vp.Height));
        glDepthRange(vp.MinZ, vp.MaxZ);
        applied_.viewport = true;
        applied_.viewportValue = vp;
    }
    return applied_.framebufferComplete;
}

// Collects the render states that matter into one array and compares it group by group with the
// last one applied. An entry added to or moved in `now` must keep the group bounds used below in
// step, and the size of Applied::rasterValues as well.
void Device::ApplyRaster() {
    const DWORD* rs = state_.renderStates;
    bool opaqueTarget = renderTarget_->GetTexture()->Format() == D3DFMT_X8R8G8B8;
    // Without a depth surface the test counts as off, so setting or removing that surface changes
    // the depth group even when no render state did.
    bool depthTest = rs[D3DRS_ZENABLE] && depthStencil_;
    // The groups: faces and fill [0, 3), depth [3, 6), blending [6, 16), colour mask [16].
    const std::array<DWORD, 17> now = {rs[D3DRS_CULLMODE],
                                       rs[D3DRS_FILLMODE],
                                       rs[D3DRS_ANTIALIASEDLINEENABLE],
                                       depthTest,
                                       rs[D3DRS_ZFUNC],
                                       rs[D3DRS_ZWRITEENABLE],
                                       rs[D3DRS_ALPHABLENDENABLE],
                                       opaqueTarget,
                                       rs[D3DRS_SRCBLEND],
                                       rs[D3DRS_DESTBLEND],
                                       rs[D3DRS_BLENDOP],
                                       rs[D3DRS_SEPARATEALPHABLENDENABLE],
                                       rs[D3DRS_SRCBLENDALPHA],
                                       rs[D3DRS_DESTBLENDALPHA],
                                       rs[D3DRS_BLENDOPALPHA],
                                       rs[D3DRS_BLENDFACTOR],
                                       rs[D3DRS_COLORWRITEENABLE]};
    // True on the first draw, after Clear and after ForgetGlBindings: the stored values are then
    // not to be relied on and every group is sent again.
    bool all = !applied_.raster;
    auto changed = [&](size_t from, size_t to) {
        return all || !std::equal(now.begin() + from, now.begin() + to, applied_.rasterValues.begin() + from);
    };
    if (all) {
        // Clockwise on screen is front, as Direct3D has it; rows are stored top-down, which makes
        // them counter-clockwise in OpenGL's window coordinates.
        glFrontFace(GL_CCW);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_STENCIL_TEST);
    }
    if (changed(0, 3)) {
        if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // Front is clockwise on screen, so D3DCULL_CW removes front faces; other values except
            // NONE remove back faces.
            glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
        }
        if (rs[D3DRS_ANTIALIASEDLINEENABLE]) {
            glEnable(GL_LINE_SMOOTH);
        } else {
            glDisable(GL_LINE_SMOOTH);
        }
        GLenum fill = rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                      : rs[D3DRS_FILLMODE] == D3DFILL_POINT   ? GL_POINT
                                                              : GL_FILL;
        glPolygonMode(GL_FRONT_AND_BACK, fill);
    }
    if (changed(3, 6)) {
        // The function and write mask are sent only while the test is on, since OpenGL writes no
        // depth with it off. Turning it on changes the first entry of the group, so values set in
        // the meantime are sent then.
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
            glDepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    if (changed(6, 16)) {
        // As with depth, factors changed while blending is off reach OpenGL when it is turned on,
        // because the enable flag belongs to the same group.
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
            GLenum src = BlendFactor(rs[D3DRS_SRCBLEND], opaqueTarget);
            GLenum dst = BlendFactor(rs[D3DRS_DESTBLEND], opaqueTarget);
            GLenum op = BlendOp(rs[D3DRS_BLENDOP]);
            if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
                glBlendFuncSeparate(src, dst, BlendFactor(rs[D3DRS_SRCBLENDALPHA], opaqueTarget),
                                    BlendFactor(rs[D3DRS_DESTBLENDALPHA], opaqueTarget));
                glBlendEquationSeparate(op, BlendOp(rs[D3DRS_BLENDOPALPHA]));
            } else {
                glBlendFunc(src, dst);
                glBlendEquation(op);
            }
            float factor[4];
            ColourToFloats(rs[D3DRS_BLENDFACTOR], factor);
            glBlendColor(factor[0], factor[1], factor[2], factor[3]);
        } else {
            glDisable(GL_BLEND);
        }
    }
    if (changed(16, 17)) {
        DWORD mask = rs[D3DRS_COLORWRITEENABLE];
        glColorMask(mask & D3DCOLORWRITEENABLE_RED ? GL_TRUE : GL_FALSE,
                    mask & D3DCOLORWRITEENABLE_GREEN ? GL_TRUE : GL_FALSE,
                    mask & D3DCOLORWRITEENABLE_BLUE ? GL_TRUE : GL_FALSE,
                    mask & D3DCOLORWRITEENABLE_ALPHA ? GL_TRUE : GL_FALSE);
    }
    applied_.raster = true;
    applied_.rasterValues = now;
}

// Fills the stage part of `setup` for the program choice and makes each stage's texture ready on
// the unit of the same number. It runs before programs_.Use, which takes the finished setup.
void Device::BindStageTextures(gl::PipelineSetup* setup) {
    for (DWORD s = 0; s < 2; ++s) {
        const DWORD* ts = state_.stageStates[s];
        gl::StageSetup& stage = setup->stages[s];
        stage.colourOp = static_cast<int>(ts[D3DTSS_COLOROP]);
        stage.colourArg1 = static_cast<int>(ts[D3DTSS_COLORARG1]);
        stage.colourArg2 = static_cast<int>(ts[D3DTSS_COLORARG2]);
        stage.alphaOp = static_cast<int>(ts[D3DTSS_ALPHAOP]);
        stage.alphaArg1 = static_cast<int>(ts[D3DTSS_ALPHAARG1]);
        stage.alphaArg2 = static_cast<int>(ts[D3DTSS_ALPHAARG2]);
        Texture* texture = state_.textures[s];
        stage.textureBound = texture != nullptr;
        if (!texture) {
            continue; // the program does not sample this unit
        }
        // Sampling a target an unfinished scene draws into, or writing a texture a scene samples,
        // makes the driver end the scene on its own: the device ends it first (gl/scene_fences.h).
        if (texture->IsRenderTarget() || texture->UploadPending()) {
            context_->Fences().HoldIfDrawn();
        }
        // The unit is chosen before Prepare, so that an upload binds the texture to this unit and
        // not to the other stage's.
        ActiveUnit(s);
        bool uploaded = false;
        GLuint name = texture->Prepare(&uploaded);
        // An upload has already left the texture bound here; recording it saves the bind below.
        if (uploaded) {
            applied_.textures[s] = name;
        }
        if (applied_.textures[s] != name) {
            glBindTexture(GL_TEXTURE_2D, name);
            applied_.textures[s] = name;
        }
        const DWORD* ss = state_.samplerStates[s];
        // A filter of NONE samples as POINT.
        bool minLinear = ss[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
        // At or above D3DTEXF_LINEAR counts as linear, so anisotropic filtering becomes linear
        // too.
        bool magLinear = ss[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
        // A texture with a single level ignores the mip filter and gets plain GL_NEAREST or
        // GL_LINEAR, which read only the base level.
        DWORD mip = texture->GetLevelCount() > 1 ? ss[D3DSAMP_MIPFILTER] : D3DTEXF_NONE;
        GLint min = minLinear ? GL_LINEAR : GL_NEAREST;
        if (mip == D3DTEXF_POINT) {
            min = minLinear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        } else if (mip >= D3DTEXF_LINEAR) {
            min = minLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        }
        GLint mag = magLinear ? GL_LINEAR : GL_NEAREST;
        GLint wrapU = AddressMode(ss[D3DSAMP_ADDRESSU]);
        GLint wrapV = AddressMode(ss[D3DSAMP_ADDRESSV]);
        // In OpenGL these parameters belong to the texture object, not the unit. The last values
        // are therefore kept on the texture and stay valid while it is unbound or moves to another
        // stage.
        if (texture->appliedMin != min) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
            texture->appliedMin = min;
        }
        if (texture->appliedMag != mag) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
            texture->appliedMag = mag;
        }
        if (texture->appliedWrapU != wrapU) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapU);
            texture->appliedWrapU = wrapU;
        }
        if (texture->appliedWrapV != wrapV) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapV);
            texture->appliedWrapV = wrapV;
        }
    }
}

// Points attributes 0, 1 and 2 at position, diffuse and first texture set. The caller must have
// bound both the vertex array and `buffer` to GL_ARRAY_BUFFER, as glVertexAttribPointer captures
// the buffer bound at that moment.
void Device::ApplyVertexLayout(DWORD fvf, UINT stride, unsigned buffer, size_t base) {
    if (applied_.fvf == fvf && applied_.stride == stride && applied_.buffer == buffer &&
        applied_.base == base) {
        return;
    }
    VertexLayout layout;
    // The result can be ignored: Draw has already refused formats that LayoutOf rejects.
    LayoutOf(fvf, &layout);
    auto gstride = static_cast<GLsizei>(stride);
    // The attributes point into the stream buffer object, whatever store it is given later.
    glEnableVertexAttribArray(0);
    // With a buffer bound, OpenGL takes the pointer argument as a byte offset into it.
    auto at = [base](size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    glVertexAttribPointer(0, layout.positionComponents, GL_FLOAT, GL_FALSE, gstride, at(0));
    if (layout.diffuseOffset >= 0) {
        glEnableVertexAttribArray(1);
        // A D3DCOLOR lies in memory as blue, green, red, alpha bytes; GL_BGRA puts them in order
        // and GL_TRUE scales them to 0 to 1.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, gstride,
                              at(size_t(layout.diffuseOffset)));
    } else {
        glDisableVertexAttribArray(1);
    }
    if (layout.texOffset >= 0) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, gstride, at(size_t(layout.texOffset)));
    } else {
        glDisableVertexAttribArray(2);
    }
    applied_.fvf = fvf;
    applied_.stride = stride;
    applied_.buffer = buffer;
    applied_.base = base;
}

// Clears the chosen buffers inside the viewport, or inside the parts of `rects` that overlap it.
// Asking for depth or stencil without such a surface fails before anything is cleared.
HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour, float z,
                      DWORD stencil) {
    gl::Scope scope(*context_);
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) {
        return D3DERR_INVALIDCALL;
    }
    if (!BindFramebuffer()) {
        return D3DERR_INVALIDCALL;
    }
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColourToFloats(colour, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // glClear obeys the write masks, so those left by the last draw must be opened or parts of
        // the buffer would keep their contents.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepth(std::clamp(z, 0.0f, 1.0f));
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil));
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    const D3DVIEWPORT9& vp = state_.viewport;
    // glClear ignores the viewport but obeys the scissor, which is how the clear is kept within
    // bounds.
    glEnable(GL_SCISSOR_TEST);
    // Cuts a box to the viewport: with a viewport from x 100 to 300, a rectangle from 50 to 150
    // clears 100 to 150. Boxes that end up empty are skipped, since glScissor refuses negative
    // sizes.
    auto clearBox = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
        x1 = std::max<LONG>(x1, LONG(vp.X));
        y1 = std::max<LONG>(y1, LONG(vp.Y));
        x2 = std::min<LONG>(x2, LONG(vp.X + vp.Width));
        y2 = std::min<LONG>(y2, LONG(vp.Y + vp.Height));
        if (x2 > x1 && y2 > y1) {
            glScissor(x1, y1, x2 - x1, y2 - y1);
            glClear(bits);
            context_->Fences().NoteDrawn();
        }
    };
    // A count of zero or a null list means the whole viewport.
    if (count == 0 || !rects) {
        clearBox(LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height));
    } else {
        for (DWORD i = 0; i < count; ++i) {
            clearBox(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
        }
    }
    glDisable(GL_SCISSOR_TEST);
    // The masks and the scissor were changed for the clear.
    applied_.raster = false;
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
    DeviceLock lock(Lock());
    // The vertex count of 0 is a placeholder; Draw works it out from the primitive count when
    // there are no indices.
    return Draw(type, primitiveCount, startVertex, 0, nullptr);
}

// Scans the indices for the lowest and highest vertex used, so that Draw can check and copy just
// that range.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int baseVertex, UINT /*minIndex*/,
                                     UINT /*numVertices*/, UINT startIndex, UINT primitiveCount) {
    DeviceLock lock(Lock());
    GLenum mode;
    UINT count;
    if (!state_.indices || !PrimitiveOf(type, primitiveCount, &mode, &count) || primitiveCount == 0) {
        return D3DERR_INVALIDCALL;
    }
    const auto& bytes = state_.indices->Bytes();
    UINT size = state_.indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    // The sum is made in size_t so that it does not wrap at 32 bits where size_t is wider.
    // Starting at index 6 and using 36 indices of 2 bytes needs 84 bytes.
    if ((static_cast<size_t>(startIndex) + count) * size > bytes.size()) {
        return D3DERR_INVALIDCALL;
    }
    // The range actually referenced decides what is copied: the hints may be wrong, and indices
    // outside the buffer are refused rather than read.
    auto indexAt = [&](UINT i) -> std::uint32_t {
        const std::uint8_t* at = bytes.data() + (static_cast<size_t>(startIndex) + i) * size;
        if (size == 4) {
            std::uint32_t v;
            // Copied rather than read through a cast pointer, which would need aligned data of
            // that type.
            std::memcpy(&v, at, 4);
            return v;
        }
        std::uint16_t v;
        std::memcpy(&v, at, 2);
        return v;
    };
    std::uint32_t lo = 0xFFFFFFFFu, hi = 0;
    for (UINT i = 0; i < count; ++i) {
        std::uint32_t v = indexAt(i);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // A negative base is valid as long as the first vertex is not: base -5 with lowest index 8
    // starts at vertex 3. The 64-bit sum keeps the sign and cannot overflow.
    long long first = static_cast<long long>(baseVertex) + lo;
    // Rebased indices are stored in 16 bits, so the highest may lie at most 65535 above the
    // lowest.
    if (first < 0 || hi - lo > 0xFFFF) {
        return D3DERR_INVALIDCALL;
    }
    IndexedRange range{startIndex, size, lo};
    // Only a streamed index buffer needs the copy. Lowest 500 and highest 503 become 0 and 3,
    // which also fits 32-bit indices into 16 bits.
    if (state_.indices->Streamed()) {
        indexScratch_.resize(count);
        for (UINT i = 0; i < count; ++i) {
            indexScratch_[i] = static_cast<std::uint16_t>(indexAt(i) - lo);
        }
    }
    return Draw(type, primitiveCount, static_cast<UINT>(first), hi - lo + 1, &range);
}

// Shared end of both draw calls, run under their lock. With indices, `firstVertex` already
// includes the base vertex and the lowest index; `vertexCount` spans the range used.
HRESULT Device::Draw(D3DPRIMITIVETYPE type, UINT primitiveCount, UINT firstVertex, UINT vertexCount,
                     const IndexedRange* indices) {
    GLenum mode;
    UINT count;
    VertexLayout layout;
    // The stride may exceed the layout's size but not fall below it, or the last vertex could
    // reach past the length computed below.
    if (!PrimitiveOf(type, primitiveCount, &mode, &count) || primitiveCount == 0 || !state_.stream ||
        !LayoutOf(state_.fvf, &layout) || state_.streamStride < layout.size) {
        return D3DERR_INVALIDCALL;
    }
    if (!indices) {
        vertexCount = count;
    }
    const auto& bytes = state_.stream->Bytes();
    size_t stride = state_.streamStride;
    size_t start = state_.streamOffset + static_cast<size_t>(firstVertex) * stride;
    // The last vertex needs only its own fields, not a full stride: 4 vertices of 24 bytes at
    // stride 32 take 3 * 32 + 24 = 120 bytes. The count is at least 1 here, so the subtraction
    // cannot wrap.
    size_t length = (vertexCount - 1) * stride + layout.size;
    // Comparing `start` first keeps the subtraction from wrapping below zero.
    if (start > bytes.size() || length > bytes.size() - start) {
        return D3DERR_INVALIDCALL;
    }
    gl::Scope scope(*context_);
    context_->KeepOnThisThread();
    if (!BindFramebuffer()) {
        return D3DERR_INVALIDCALL;
    }
    ApplyRaster();
    gl::PipelineSetup setup;
    setup.pretransformed = layout.positionComponents == 4;
    setup.hasDiffuse = layout.diffuseOffset >= 0;
    setup.hasTexCoord = layout.texOffset >= 0;
    D3DMATRIX wv, wvp;
    // Direct3D multiplies row vectors from the left, so world comes first and projection last.
    Multiply(state_.world, state_.view, &wv);
    Multiply(wv, state_.projection, &wvp);
    std::memcpy(setup.matrix, wvp.m, sizeof setup.matrix);
    const D3DVIEWPORT9& vp = state_.viewport;
    setup.viewport[0] = float(vp.X);
    setup.viewport[1] = float(vp.Y);
    setup.viewport[2] = float(vp.Width);
    setup.viewport[3] = float(vp.Height);
    ColourToFloats(state_.renderStates[D3DRS_TEXTUREFACTOR], setup.textureFactor);
    // With the alpha test off, a fixed function replaces the render state, so changes to
    // D3DRS_ALPHAFUNC make no difference to the setup.
    setup.alphaFunc =
        state_.renderStates[D3DRS_ALPHATESTENABLE] ? int(state_.renderStates[D3DRS_ALPHAFUNC]) : 8;
    setup.alphaRef = int(state_.renderStates[D3DRS_ALPHAREF] & 0xFF);
    BindStageTextures(&setup);
    if (!programs_.Use(setup)) {
        return D3DERR_INVALIDCALL;
    }

    // Must come before the layout and the index buffer: OpenGL keeps both the attribute pointers
    // and the GL_ELEMENT_ARRAY_BUFFER binding in the vertex array.
    glBindVertexArray(vao_);
    // Where the draw's first vertex sits in the OpenGL buffer.
    GLint vertexBase = 0;
    GLuint buffer = vbo_;
    size_t base = 0;
    if (state_.stream->Streamed()) {
        // A fresh store for every draw (the driver recycles them): what this draw uses is copied
        // now, whatever the caller writes into its buffer afterwards.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        gl::DriverReads(bytes.data() + start, length);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(length), bytes.data() + start, GL_STREAM_DRAW);
    } else {
        // The buffer has its own store, so nothing is copied: the stream offset goes into the
        // attribute pointers and the first vertex into the draw call. In the streamed case both
        // stay 0, because the copy starts at that vertex.
        buffer = state_.stream->BindStore(GL_ARRAY_BUFFER);
        base = state_.streamOffset;
        vertexBase = static_cast<GLint>(firstVertex);
    }
    ApplyVertexLayout(state_.fvf, static_cast<UINT>(stride), buffer, base);
    // Marks the scene as drawn into, so that a later HoldIfDrawn has something to hold.
    context_->Fences().NoteDrawn();
    if (!indices) {
        glDrawArrays(mode, vertexBase, static_cast<GLsizei>(count));
    } else if (state_.indices->Streamed()) {
        // Rebased to the first vertex used.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ebo_);
        gl::DriverReads(indexScratch_.data(), count * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * 2), indexScratch_.data(),
                     GL_STREAM_DRAW);
        glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), GL_UNSIGNED_SHORT, nullptr, vertexBase);
    } else {
        // The buffer's own indices: the lowest one used is the draw's first vertex.
        state_.indices->BindStore(GL_ELEMENT_ARRAY_BUFFER);
        auto offset = static_cast<uintptr_t>(indices->startIndex) * indices->size;
        // Taking the lowest index off undoes its share of `firstVertex`. With base 100 and indices
        // from 20, a stored stream starts at 120 and gets 120 - 20 = 100; a streamed one gets -20,
        // so index 20 reads the first copied vertex.
        glDrawElementsBaseVertex(
            mode, static_cast<GLsizei>(count), indices->size == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
            reinterpret_cast<const void*>(offset), vertexBase - static_cast<GLint>(indices->lowest));
    }
    return D3D_OK;
}

// Reads through a framebuffer of its own, leaving the draw framebuffer and its record in applied_
// as they were.
HRESULT Device::ReadRenderTarget(Texture* texture, UINT level, std::vector<std::uint32_t>* pixels,
                                 bool opaqueAlpha) {
    gl::Scope scope(*context_);
    // A read-back ends a frame: the context need not stay with this thread.
    context_->ReleaseOnLeave();
    bool bound = false;
    GLuint name = texture->Prepare(&bound);
    NoteUpload(bound, name, applied_.activeUnit, applied_.textures);
    const TextureLevel& l = texture->Level(level);
    // Only the read binding moves. Binding GL_FRAMEBUFFER here would also replace the draw target,
    // which BindFramebuffer would still take as bound.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name,
                           static_cast<GLint>(level));
    pixels->resize(static_cast<size_t>(l.width) * l.height);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The read-back waits for the scene drawn so far (gl/scene_fences.h says why it is held).
    context_->Fences().HoldIfDrawn();
    gl::DriverWrites(pixels->data(), pixels->size() * sizeof(std::uint32_t));
    // Row 0 is the top row in storage, so no flip is needed, and BGRA bytes form A8R8G8B8 words on
    // a little-endian machine.
    glReadPixels(0, 0, static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), GL_BGRA,
                 GL_UNSIGNED_BYTE, pixels->data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The alpha bytes of an X8R8G8B8 target carry no meaning, so they are made opaque unless the
    // caller wants them as stored.
    if (opaqueAlpha && texture->Format() == D3DFMT_X8R8G8B8) {
        for (auto& p : *pixels) {
            p |= 0xFF000000u;
        }
    }
    return D3D_OK;
}

} // namespace plat::d3d
