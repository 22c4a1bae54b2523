/*
 * Backs the renderer with OpenGL. Initialize takes the game window's context, chooses the texture
 * target and shader programs from what the GL reports, and makes the vertex and index buffers.
 * Drawing contexts write engine vertices into the locked vertex buffer; CacheSlice and
 * CacheSliceTail convert them into m_GLVertices at the same indices, or the plain path writes
 * there directly through PlainCorners. RenderVertexBufferSlice then sets blending and texturing,
 * streams the slice's range of converted vertices into one reused buffer object and draws it.
 * Every GL step first makes the context current and is skipped when that fails. BeginScene and
 * EndScene must pair, since one pushes the modelview matrix and the other pops it.
 */
#include "engine/graphics/RendererOpenGL.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "engine/framework/GameWindow.h"
#include "engine/graphics/BufferOpenGL.h"
#include "engine/graphics/ImageDataBufferOpenGL.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/graphics/IndexBufferOpenGL.h"
#include "engine/graphics/ShaderProgramsOpenGL.h"
#include "engine/graphics/VertexBufferOpenGL.h"
#include "engine/graphics/VertexBufferSlice.h"
#include "platform/GlWindow.h"

namespace ZQ2 {

const RTTI* const RendererOpenGL::rttis[] = {&Renderer::rtti, nullptr};
const RTTI RendererOpenGL::rtti("RendererOpenGL", RendererOpenGL::rttis);

namespace {

// Every 16-bit index lands inside the client array, whatever the capacity.
constexpr size_t GL_ARRAY_ENTRIES = VertexBuffer::MAX_CAPACITY;

// Takes the byte at the given shift of an ARGB word and scales it to 0..1; for 0x80FF0000, shift
// 16 gives 1.0 and shift 24 gives 128/255, about 0.502.
float Channel(uint32_t color, int shift) { return static_cast<float>((color >> shift) & 0xFFu) / 255.0f; }

// Offsets into the bound buffer object, as the pointer calls take them.
const void* BufferOffset(size_t offset) { return reinterpret_cast<const void*>(offset); }

// gluCheckExtension matches whole names in the space-separated list; a null list, as glGetString
// gives without a usable context, answers false.
bool HasExtension(const GLubyte* extensions, const char* name) {
    return extensions && gluCheckExtension(reinterpret_cast<const GLubyte*>(name), extensions) == GL_TRUE;
}

// atoi reads only the leading digits, so "2.1.0" gives 2; a null string gives 0, which every
// caller treats as below version 2.
int GlMajorVersion() {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version ? std::atoi(version) : 0;
}

// Written so nothing can wrap: first + count could overflow an unsigned int. For first 10, count 5
// and size 12, first fits but 5 > 2, so false.
bool InRange(unsigned int first, unsigned int count, size_t size) {
    return first <= size && count <= size - first;
}

}  // namespace

// Only a starting value; Initialize picks the real target through ChooseTextureTarget.
RendererOpenGL::RendererOpenGL() : m_nTextureTarget(GL_TEXTURE_RECTANGLE_ARB) {}

// The engine's buffers and back buffer go first; the GL names follow while the context may still
// be made current.
RendererOpenGL::~RendererOpenGL() {
    Cleanup();
    DeleteGLObjects();
}

// Names are deleted only when the context can be made current; otherwise they are just forgotten.
// glDeleteBuffers ignores zero names, so buffers never made need no special case. Zeroing the byte
// counts makes the next StreamInto allocate afresh.
void RendererOpenGL::DeleteGLObjects() {
    if (m_nVertexBufferName == 0 && m_nIndexBufferName == 0 && m_nQuadBufferName == 0 && !m_Shaders.IsReady())
        return;
    if (MakeContextCurrent()) {
        const GLuint names[3] = {m_nVertexBufferName, m_nIndexBufferName, m_nQuadBufferName};
        glDeleteBuffers(3, names);
        ShaderProgramsOpenGL::UseNone();
        m_Shaders.Delete();
    }
    m_nVertexBufferName = 0;
    m_nIndexBufferName = 0;
    m_nQuadBufferName = 0;
    m_nQuadBufferQuads = 0;
    m_nVertexBufferBytes = 0;
    m_nIndexBufferBytes = 0;
}

// Null when the instance is not an OpenGL renderer.
RendererOpenGL* RendererOpenGL::Instance() { return DynamicCast<RendererOpenGL>(g_Instance); }

// Every GL path checks this first, so a renderer without a window context does no GL work.
bool RendererOpenGL::MakeContextCurrent() { return m_pContext && m_pContext->MakeCurrent(); }

// Order matters: the context must be current before glGetString, the texture target must be known
// before the shaders (made for 2D textures only), and m_bInitialized is set last so every failed
// return leaves it false. Resetting m_pContext on failure keeps later MakeContextCurrent calls
// answering false.
int RendererOpenGL::Initialize(int width, int height) {
    SetRenderDimensions(width, height);
    m_pContext = GameWindow::g_Instance ? GameWindow::g_Instance->GetContext() : nullptr;
    if (!MakeContextCurrent()) {
        m_pContext.reset();
        return RENDERERROR_NO_CONTEXT;
    }
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    const int majorVersion = GlMajorVersion();
    ChooseTextureTarget(extensions, majorVersion);
    // GLSL comes with OpenGL 2; the programs sample 2D textures only.
    if (majorVersion >= 2 && m_nTextureTarget == GL_TEXTURE_2D)
        m_Shaders.Create();
    m_bBlendEquationSeparable = HasExtension(extensions, "GL_EXT_blend_equation_separate") || majorVersion >= 2;
    m_bFrameBufferObjects = majorVersion >= 3 || HasExtension(extensions, "GL_ARB_framebuffer_object");
    CreateBackBuffer();
    CreateVertexAndIndexBuffers();
    InitMatrices();
    m_bInitialized = true;
    return RENDERERROR_NONE;
}

// Plain 2D textures of any size where the GL has them: Mesa's software
// rasteriser samples them on a far faster path than rectangle textures.
// Rectangle textures next (Mesa names them after the ARB, other drivers
// after EXT); square power-of-two 2D textures as the last resort.
void RendererOpenGL::ChooseTextureTarget(const unsigned char* extensions, int majorVersion) {
    // With any-size textures the target is 2D; with rectangles only it is the rectangle target;
    // with neither it is 2D, and pictures must then be padded to square powers of two. For
    // example, a GL 1.4 with only GL_ARB_texture_rectangle gets rectangle textures and no padding.
    const bool anySize = majorVersion >= 2 || HasExtension(extensions, "GL_ARB_texture_non_power_of_two");
    const bool rectangles =
        HasExtension(extensions, "GL_EXT_texture_rectangle") || HasExtension(extensions, "GL_ARB_texture_rectangle");
    m_nTextureTarget = anySize || !rectangles ? GL_TEXTURE_2D : GL_TEXTURE_RECTANGLE_ARB;
    m_bSquareTextures = !anySize && !rectangles;
    m_bPowerOfTwoTextures = m_bSquareTextures;
}

// The engine's buffers are dropped before new ones are made. Six indices per four vertices covers
// every rectangle, so the default 40,000 vertices get 60,000 indices. Buffer names are generated
// only when missing, so a reinitialisation keeps the existing ones.
void RendererOpenGL::CreateVertexAndIndexBuffers() {
    m_pVertexBuffer = nullptr;
    m_pIndexBuffer = nullptr;
    const unsigned int capacity = static_cast<unsigned int>(m_nVertexCapacity);
    m_pVertexBuffer = new VertexBufferOpenGL(sizeof(Vertex), capacity);
    m_pIndexBuffer = new IndexBufferOpenGL(sizeof(uint16_t), capacity * 3 / 2);
    // Always the full array, so PlainCorners can offer every index and CacheVertices writes each
    // vertex at its own index.
    m_GLVertices.assign(GL_ARRAY_ENTRIES, GLVertex{});
    m_GLIndices.clear();
    if (m_nVertexBufferName == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        m_nVertexBufferName = name;
    }
    if (m_nIndexBufferName == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        m_nIndexBufferName = name;
    }
}

// Sized from the render dimensions SetRenderDimensions stored at Initialize.
void RendererOpenGL::CreateBackBuffer() { SetBackBuffer(new BufferOpenGL(m_nRenderWidth, m_nRenderHeight)); }

// Only recorded here; BeginScene applies the size to the viewport and projection.
void RendererOpenGL::SetCustomMatrices(float width, float height) {
    m_bCustomMatrices = true;
    m_CustomSize.Set(width, height);
}

// Setting the target already in use does nothing, so the base class's work is not repeated.
void RendererOpenGL::SetRenderTarget(iRenderTarget* target) {
    if (target == m_pCurrentRenderTarget)
        return;
    Renderer::SetRenderTarget(target);
}

// Culling keeps only triangles that appear clockwise on screen. The three client arrays are on for
// the whole scene; UploadVertices may switch the colour array off for one draw and RenderTriangles
// turns it back on.
void RendererOpenGL::BeginScene() {
    if (!MakeContextCurrent())
        return;
    glShadeModel(GL_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    // A custom size draws a texture target from the origin without scissoring; otherwise the
    // window's size is used, falling back to the render dimensions when no window exists.
    float width = m_CustomSize.x;
    float height = m_CustomSize.y;
    if (m_bCustomMatrices) {
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    } else {
        const GameWindow* window = GameWindow::g_Instance;
        const int gameWidth = window ? window->GetWidth() : m_nRenderWidth;
        const int gameHeight = window ? window->GetHeight() : m_nRenderHeight;
        width = static_cast<float>(gameWidth);
        height = static_cast<float>(gameHeight);
        SetupBackBufferViewport(gameWidth, gameHeight);
    }
    m_ViewportSize.Set(width, height);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, width, 0.0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Engine coordinates: origin at the top left, y downwards, whole numbers
    // on pixel centres.
    glPushMatrix();
    // After these, an engine point (x, y) lands at (x + 0.5, height - y - 0.5); with height 600,
    // (0, 0) becomes (0.5, 599.5), the centre of the top-left pixel.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.5f, 0.5f - height, 0.0f);
}

// In full screen the game's area is scaled into the middle of the desktop;
// the bars around it are cleared to black and drawing is held inside it.
void RendererOpenGL::SetupBackBufferViewport(int width, int height) {
    // The bars are cleared once per frame; Flip resets m_bBarsCleared. The scissor test is turned
    // off before that clear because glClear honours it and would otherwise stay inside the old
    // game area. Later Clear calls stay inside the game area through the scissor.
    const RectangleI viewport =
        GameWindow::g_Instance ? GameWindow::g_Instance->GetViewport() : RectangleI(0, 0, width, height);
    if (viewport.x > 0 || viewport.y > 0) {
        if (!m_bBarsCleared) {
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            m_bBarsCleared = true;
        }
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
        glEnable(GL_SCISSOR_TEST);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
}

// Answers true even when the context cannot be made current.
bool RendererOpenGL::EndScene() {
    if (MakeContextCurrent()) {
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        // Whatever draws outside a scene expects the fixed functions.
        if (m_Shaders.IsReady())
            ShaderProgramsOpenGL::UseNone();
    }
    return true;
}

// The next frame clears the bars again, since the buffer swapped in may hold anything outside the
// game area.
void RendererOpenGL::Flip() {
    if (m_pContext)
        m_pContext->SwapBuffers();
    m_bBarsCleared = false;
}

// glFlush submits without waiting, unlike glFinish.
void RendererOpenGL::Flush() {
    if (MakeContextCurrent())
        glFlush();
}

// Red sits at bit 16 and alpha at bit 24 of the ARGB word. Inside a scissored full-screen frame
// the clear stays within the game area.
void RendererOpenGL::Clear(uint32_t color) {
    if (!MakeContextCurrent())
        return;
    glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
    glClear(GL_COLOR_BUFFER_BIT);
}

void RendererOpenGL::SetRenderBlendMode(eBlendMode mode) {
    // With blending off the mode is ignored.
    if (!m_bUseAlphaBlend) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    // Every mode sets its equation, so a separate one never lingers.
    switch (mode) {
        case BLENDMODE_BLEND:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BLENDMODE_ADDITIVE:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case BLENDMODE_MULTIPLY:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            break;
        case BLENDMODE_REPLACE:
        case BLENDMODE_REPLACE_OPAQUE:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_ONE, GL_ZERO);
            break;
        // Colour blends as usual while alpha keeps the larger of source and destination; without
        // separate equations both fall back to adding.
        case BLENDMODE_BLEND_MAX_ALPHA:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            if (m_bBlendEquationSeparable)
                glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
            else
                glBlendEquation(GL_FUNC_ADD);
            break;
        case BLENDMODE_ALPHA_ONLY:
            glBlendEquation(GL_FUNC_ADD);
            glBlendFunc(GL_ZERO, GL_ZERO);
            // The separate call overrides the one before: colour keeps the destination, and alpha
            // takes the source's.
            glBlendFuncSeparate(GL_ZERO, GL_ONE, GL_ONE, GL_ZERO);
            break;
        // Unknown modes leave the previous blend state in place.
        default: break;
    }
}

// Clear slices skip blending and texturing. SetupTexturing runs before drawing because it binds
// and uploads the texture and picks m_eTexturing, which UploadVertices passes to the shader
// programs. Other primitives set state but draw nothing.
void RendererOpenGL::RenderVertexBufferSlice(const VertexBufferSlice& slice) {
    if (!MakeContextCurrent())
        return;
    if (slice.m_nPrimitive == VertexBufferSlice::PRIMITIVE_CLEAR) {
        Clear(slice.m_nClearColor);
        return;
    }
    SetRenderUseAlphaBlend(slice.m_bAlphaBlend);
    SetRenderBlendMode(slice.m_eBlendMode);
    SetupTexturing(slice);
    if (slice.m_nPrimitive == VertexBufferSlice::PRIMITIVE_TRIANGLES) {
        SetImage(slice.m_pTexture);
        RenderTriangles(slice);
    } else if (slice.m_nPrimitive == VertexBufferSlice::PRIMITIVE_LINES) {
        SetImage(nullptr);
        RenderLines(slice);
    }
}

// A texture gets its GL name on its first draw, and that first upload makes it whole. Image data
// that is not OpenGL data leaves texturing off.
void RendererOpenGL::SetupTexturing(const VertexBufferSlice& slice) {
    ImageDataOpenGL* data = DynamicCast<ImageDataOpenGL>(slice.m_pTexture);
    const bool fresh = data && data->GetTextureName() == 0;
    if (fresh)
        data->GenerateGLTextureName();
    m_bTexturing = data && data->GetTextureName() != 0;
    m_eTexturing = ShaderProgramsOpenGL::TEXTURING_NONE;
    if (!m_bTexturing) {
        glDisable(m_nTextureTarget);
        return;
    }
    glEnable(m_nTextureTarget);
    glBindTexture(m_nTextureTarget, data->GetTextureName());
    if (fresh || data->NeedsUpload())
        UploadTexture(*data, fresh);
    m_eTexturing =
        data->IsAlphaOnly() ? ShaderProgramsOpenGL::TEXTURING_ALPHA_ONLY : ShaderProgramsOpenGL::TEXTURING_MODULATE;
    // With shader programs the texture environment is not used.
    if (m_Shaders.IsReady())
        return;
    if (data->IsAlphaOnly()) {
        // Colour from the vertices, alpha from the texture times the vertices'.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PREVIOUS);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

// A new texture is made whole; later uploads replace its pixels.
void RendererOpenGL::UploadTexture(ImageDataOpenGL& data, bool fresh) {
    const GLsizei width = data.GetTextureWidth();
    const GLsizei height = data.GetTextureHeight();
    if (fresh)
        glTexImage2D(m_nTextureTarget, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     data.GetPixelData());
    else
        glTexSubImage2D(m_nTextureTarget, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        data.GetPixelData());
    data.SetNeedsUpload(false);
}

// Writes over the start of the bound buffer object, which grows only when
// too small. A fresh store for every draw would cost Mesa an allocation and
// fresh pages each time; the old contents need no keeping, since the GL
// finishes with a draw's vertices before a later write lands.
void RendererOpenGL::StreamInto(unsigned int target, unsigned int& allocated, size_t bytes, const void* data) {
    if (bytes > allocated) {
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
        allocated = static_cast<unsigned int>(bytes);
        return;
    }
    glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Streams vertices [first, first + count) to the start of the vertex buffer
// object and points the arrays at it. A slice of one colour sends that
// colour once instead of an array of it.
void RendererOpenGL::UploadVertices(unsigned int first, unsigned int count) {
    const GLVertex* vertices = &m_GLVertices[first];
    const GLsizei stride = sizeof(GLVertex);
    glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBufferName);
    StreamInto(GL_ARRAY_BUFFER, m_nVertexBufferBytes, count * sizeof(GLVertex), vertices);
    glVertexPointer(2, GL_FLOAT, stride, BufferOffset(offsetof(GLVertex, x)));
    glTexCoordPointer(2, GL_FLOAT, stride, BufferOffset(offsetof(GLVertex, u)));
    const uint32_t color = vertices[0].color;
    const bool uniform =
        std::all_of(vertices + 1, vertices + count, [color](const GLVertex& v) { return v.color == color; });
    const auto* bytes = reinterpret_cast<const GLubyte*>(&vertices[0].color);
    if (uniform) {
        glDisableClientState(GL_COLOR_ARRAY);
        if (!m_Shaders.IsReady())
            glColor4ubv(bytes);
    } else {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_UNSIGNED_BYTE, stride, BufferOffset(offsetof(GLVertex, color)));
    }
    if (m_Shaders.IsReady())
        m_Shaders.Use(m_eTexturing, uniform ? bytes : nullptr);
}

// Lists try the rectangle path first and fall back to indexed drawing. The index count is checked
// first because RenderIndexedTriangles needs at least one index.
void RendererOpenGL::RenderTriangles(const VertexBufferSlice& slice) {
    switch (slice.m_nMode) {
        case VertexBufferSlice::MODE_LIST:
            if (slice.m_nIndexCount == 0)
                return;
            if (!RenderQuads(slice))
                RenderIndexedTriangles(slice);
            break;
        case VertexBufferSlice::MODE_STRIP:
        case VertexBufferSlice::MODE_FAN:
            if (!InRange(slice.m_nFirstVertex, slice.m_nVertexCount, m_GLVertices.size()) ||
                slice.m_nVertexCount == 0)
                return;
            UploadVertices(slice.m_nFirstVertex, slice.m_nVertexCount);
            glDrawArrays(slice.m_nMode == VertexBufferSlice::MODE_STRIP ? GL_TRIANGLE_STRIP : GL_TRIANGLE_FAN, 0,
                         static_cast<GLsizei>(slice.m_nVertexCount));
            break;
        default: return;
    }
    // Back to client memory for anyone else's arrays, and the colour array
    // on as the scene set it up.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_COLOR_ARRAY);
}

// Only the vertices the indices reach are uploaded; the indices are made
// relative to the lowest of them.
void RendererOpenGL::RenderIndexedTriangles(const VertexBufferSlice& slice) {
    const auto* indices = DynamicCast<IndexBufferOpenGL>(slice.m_pIndexBuffer);
    if (!indices || !InRange(slice.m_nFirstIndex, slice.m_nIndexCount, indices->GetCapacity()))
        return;
    const uint16_t* source = indices->GetIndexArray() + slice.m_nFirstIndex;
    const auto range = std::minmax_element(source, source + slice.m_nIndexCount);
    const uint16_t lowest = *range.first;
    const unsigned int count = static_cast<unsigned int>(*range.second - lowest) + 1;
    m_GLIndices.resize(slice.m_nIndexCount);
    for (unsigned int i = 0; i < slice.m_nIndexCount; ++i)
        m_GLIndices[i] = static_cast<uint16_t>(source[i] - lowest);
    UploadVertices(lowest, count);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nIndexBufferName);
    StreamInto(GL_ELEMENT_ARRAY_BUFFER, m_nIndexBufferBytes, m_GLIndices.size() * sizeof(uint16_t),
               m_GLIndices.data());
    glDrawRangeElements(GL_TRIANGLES, 0, count - 1, static_cast<GLsizei>(slice.m_nIndexCount), GL_UNSIGNED_SHORT,
                        BufferOffset(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// A list of rectangles uploads its vertices and nothing else: its indices,
// made relative to its first vertex, are the pattern already in the GL.
bool RendererOpenGL::RenderQuads(const VertexBufferSlice& slice) {
    const unsigned int count = slice.m_nVertexCount;
    if (!slice.m_bQuads || count == 0 || count % 4 != 0 || slice.m_nIndexCount != count / 4 * 6 ||
        !InRange(slice.m_nFirstVertex, count, m_GLVertices.size()) || !BindQuadPattern(count / 4))
        return false;
    UploadVertices(slice.m_nFirstVertex, count);
    glDrawRangeElements(GL_TRIANGLES, 0, count - 1, static_cast<GLsizei>(slice.m_nIndexCount), GL_UNSIGNED_SHORT,
                        BufferOffset(0));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    return true;
}

// The pattern is made for as many rectangles as the vertex buffer holds,
// so it is written once per GL context.
bool RendererOpenGL::BindQuadPattern(unsigned int quads) {
    const unsigned int most = std::min<unsigned int>(m_GLVertices.size(), 65536u) / 4;
    if (quads > most)
        return false;
    if (m_nQuadBufferName == 0) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        m_nQuadBufferName = name;
        m_nQuadBufferQuads = 0;
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_nQuadBufferName);
    if (m_nQuadBufferQuads >= quads)
        return true;
    std::vector<uint16_t> pattern(static_cast<size_t>(most) * 6);
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (unsigned int q = 0; q < most; ++q) {
        for (unsigned int i = 0; i < 6; ++i)
            pattern[q * 6 + i] = static_cast<uint16_t>(q * 4 + quad[i]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(pattern.size() * sizeof(uint16_t)),
                 pattern.data(), GL_STATIC_DRAW);
    m_nQuadBufferQuads = most;
    return true;
}

// Lines are few; they go straight from the engine's vertices.
void RendererOpenGL::RenderLines(const VertexBufferSlice& slice) {
    GLenum primitive = GL_LINES;
    if (slice.m_nMode == VertexBufferSlice::MODE_STRIP)
        primitive = GL_LINE_STRIP;
    else if (slice.m_nMode != VertexBufferSlice::MODE_LIST)
        return;
    const auto* buffer = DynamicCast<VertexBufferOpenGL>(slice.m_pVertexBuffer);
    if (!buffer || !InRange(slice.m_nFirstVertex, slice.m_nVertexCount, buffer->GetCapacity()))
        return;
    const Vertex* vertices = buffer->GetVertexArray() + slice.m_nFirstVertex;
    if (m_Shaders.IsReady())
        m_Shaders.Use(ShaderProgramsOpenGL::TEXTURING_NONE, nullptr);
    glBegin(primitive);
    for (unsigned int i = 0; i < slice.m_nVertexCount; ++i) {
        const uint32_t color = vertices[i].color;
        glColor4f(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
        glVertex2f(vertices[i].x, vertices[i].y);
    }
    glEnd();
}

// The target plays no part in the conversion.
void RendererOpenGL::CacheSlice(VertexBufferSlice& slice, const iRenderTarget*) {
    CacheVertices(slice, slice.m_nFirstVertex, slice.m_nVertexCount);
}

// The count is clamped to the slice's size. A slice from vertex 100 with 12 vertices that grew by
// 4 converts vertices 108 to 111.
void RendererOpenGL::CacheSliceTail(VertexBufferSlice& slice, unsigned int count, const iRenderTarget*) {
    if (count > slice.m_nVertexCount)
        count = slice.m_nVertexCount;
    CacheVertices(slice, slice.m_nFirstVertex + slice.m_nVertexCount - count, count);
}

// 2D textures take the coordinates as they are, unless drawn upside down.
GLVertex* RendererOpenGL::PlainCorners(const ImageData* texture, unsigned int& count) {
    count = 0;
    if (!texture || m_nTextureTarget != GL_TEXTURE_2D || texture->IsCopiedFromFrameBuffer())
        return nullptr;
    count = static_cast<unsigned int>(m_GLVertices.size());
    return m_GLVertices.data();
}

// Reads the locked vertices, so it works only while the vertex buffer is locked; otherwise nothing
// is converted.
void RendererOpenGL::CacheVertices(const VertexBufferSlice& slice, unsigned int first, unsigned int count) {
    const Vertex* locked = slice.m_pVertexBuffer ? slice.m_pVertexBuffer->GetLockedVertices() : nullptr;
    if (!locked || !InRange(first, count, m_GLVertices.size()))
        return;
    const Vertex* vertices = locked + first;
    GLVertex* out = &m_GLVertices[first];
    const ImageData* texture = slice.m_pTexture;
    if (!texture) {
        for (unsigned int i = 0; i < count; ++i) {
            out[i].x = vertices[i].x;
            out[i].y = vertices[i].y;
            out[i].color = ToGLColor(vertices[i].color);
        }
        return;
    }
    // Textures copied from the frame buffer hold their rows bottom first, as the GL reads them, so
    // v is flipped.
    const bool upsideDown = texture->IsCopiedFromFrameBuffer();
    // Rectangle textures are addressed in texels, 2D textures from 0 to 1.
    const bool texels = m_nTextureTarget != GL_TEXTURE_2D;
    if (!texels && !upsideDown) {
        // Every sprite of a 2D texture: the coordinates go as they are.
        for (unsigned int i = 0; i < count; ++i) {
            const Vertex& in = vertices[i];
            out[i] = GLVertex{in.x, in.y, ToGLColor(in.color), in.u, in.v};
        }
        return;
    }
    const float textureWidth = texels ? static_cast<float>(texture->GetTextureWidth()) : 1.0f;
    const float textureHeight = texels ? static_cast<float>(texture->GetTextureHeight()) : 1.0f;
    // With a 256-texel-wide rectangle texture, u = 0.5 becomes 128; for a copied texture, v = 0.25
    // becomes 0.75 times the height.
    for (unsigned int i = 0; i < count; ++i) {
        const Vertex& in = vertices[i];
        out[i].x = in.x;
        out[i].y = in.y;
        out[i].color = ToGLColor(in.color);
        out[i].u = in.u * textureWidth;
        out[i].v = (upsideDown ? 1.0f - in.v : in.v) * textureHeight;
    }
}

// Both the picture size and the padded texture size are kept. No GL texture is made here;
// SetupTexturing makes one on the first draw.
ImageData* RendererOpenGL::CreateImageDataManaged(int width, int height) {
    if (width < 1 || height < 1 || !CheckMaxTextureSize(width, height, true))
        return nullptr;
    int textureWidth = width;
    int textureHeight = height;
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    auto* data = new ImageDataOpenGL(width, height, textureWidth, textureHeight, true);
    data->ClearPixelData();
    return data;
}

// Buffer image data, which unmanaged images draw into; alpha is recorded for later use.
ImageData* RendererOpenGL::CreateImageDataUnmanaged(int width, int height, bool alpha) {
    if (width < 1 || height < 1 || !CheckMaxTextureSize(width, height, alpha))
        return nullptr;
    int textureWidth = width;
    int textureHeight = height;
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    auto* data = new ImageDataBufferOpenGL(width, height, textureWidth, textureHeight);
    data->SetHasAlpha(alpha);
    data->ClearPixelData();
    return data;
}

}  // namespace ZQ2
