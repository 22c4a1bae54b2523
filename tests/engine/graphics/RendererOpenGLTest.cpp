/*
 * Runs RendererOpenGL on a real GL context and checks its output by reading back the back buffer's
 * pixels. SetUp makes the window, then the renderer, and TearDown removes them in the opposite
 * order. The fixture fills the renderer's shared vertex and index buffers as the drawing context
 * does: lock the vertices, write them, cache the slice, unlock, then lock, fill and unlock the
 * indices. Frame renders whole slices between BeginScene and EndScene. Pixel reads single pixels
 * back as ARGB, which the tests compare either exactly or through Near, within a few steps per
 * channel.
 */
#include "engine/graphics/RendererOpenGL.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/framework/GameWindow.h"
#include "engine/graphics/BufferOpenGL.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/VertexBufferSlice.h"
#include "platform/GlWindow.h"
#include "tests/engine/graphics/PlacedSettings.h"

using namespace ZQ2;

namespace {

constexpr int kWidth = 64;
// This is the back buffer's size; Pixel turns engine rows, counted down from the top, into GL rows
// counted up from the bottom.
constexpr int kHeight = 48;

// u and v default to 0 for slices drawn without a texture.
Vertex V(float x, float y, uint32_t color, float u = 0.0f, float v = 0.0f) { return Vertex{x, y, 0.0f, 1.0f, color, u, v}; }

// A rectangle of whole pixels as the drawing context writes it: corners
// clockwise on screen, moved half a pixel so that its edges lie on pixel edges.
std::vector<Vertex> Rect(float x, float y, float w, float h, uint32_t color) {
    // Rect(8, 8, 16, 16) has its corners at 7.5 and 23.5, so it covers pixels 8 to 23 and leaves 7
    // and 24 untouched; texture coordinates run from 0 to 1 across it.
    return {V(x - 0.5f, y - 0.5f, color, 0, 0), V(x + w - 0.5f, y - 0.5f, color, 1, 0),
            V(x + w - 0.5f, y + h - 0.5f, color, 1, 1), V(x - 0.5f, y + h - 0.5f, color, 0, 1)};
}

// Two triangles share the diagonal from corner 0 to corner 2, both wound as Rect's corners are, so
// neither is culled.
const std::vector<uint16_t> kQuadIndices = {0, 1, 2, 0, 2, 3};

// Shift 24 gives alpha, 16 red, 8 green and 0 blue.
int ChannelOf(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFFu); }

// Channels of a colour as fractions, for the blend equations.
struct Rgba {
    double r, g, b, a;
};

Rgba ToRgba(uint32_t argb) {
    return {ChannelOf(argb, 16) / 255.0, ChannelOf(argb, 8) / 255.0, ChannelOf(argb, 0) / 255.0,
            ChannelOf(argb, 24) / 255.0};
}

uint32_t ToArgb(const Rgba& c) {
    // Channels are clamped to 0 to 1 and rounded, so a sum such as additive blending's saturates
    // at 255, as the framebuffer does.
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
    return byte(c.a) << 24 | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
}

std::string Hex(uint32_t argb) {
    // Used in failure messages and to compare whole frames, so a mismatch prints both values as
    // hex.
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", argb);
    return text;
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 2) {
    // Every channel, alpha included, may differ by at most tolerance steps out of 255; a tolerance
    // of 0 asks for an exact match.
    for (int shift : {24, 16, 8, 0}) {
        if (std::abs(ChannelOf(actual, shift) - ChannelOf(expected, shift)) > tolerance)
            return ::testing::AssertionFailure() << Hex(actual) << " is not near " << Hex(expected);
    }
    return ::testing::AssertionSuccess();
}

class RendererOpenGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window comes first because the GL context belongs to it; a failed ASSERT here means
        // the test body is not run.
        ASSERT_TRUE(GameWindow::CreateInstance("Renderer test", kWidth, kHeight, false, true, 0, nullptr));
        StartRenderer();
    }

    void TearDown() override {
        // The renderer is removed before the window; the last test shows that the opposite order
        // also holds up.
        Renderer::RemoveInstance();
        GameWindow::RemoveInstance();
    }

    void StartRenderer(int vertexCapacity = 0) {
        Renderer::CreateInstance();
        m_pRenderer = RendererOpenGL::Instance();
        ASSERT_NE(m_pRenderer, nullptr);
        // A capacity of 0 keeps the default of 40000 vertices; any other value is set before
        // Initialize, and the capacity tests then read it back from the buffers.
        if (vertexCapacity)
            m_pRenderer->SetVertexCapacity(vertexCapacity);
        ASSERT_EQ(m_pRenderer->Initialize(kWidth, kHeight), RENDERERROR_NONE);
    }

    // Writes vertices, and indices relative to them, as the drawing context
    // does, and takes them as one slice.
    VertexBufferSlice Triangles(const std::vector<Vertex>& vertices, const std::vector<uint16_t>& indices,
                                ImageData* texture = nullptr, int mode = VertexBufferSlice::MODE_LIST) {
        // Indices are given relative to the slice and shifted by its first vertex, so with 4
        // vertices already used, index 2 becomes 6; an empty list leaves the slice without an
        // index buffer, which is how strips and fans are drawn.
        VertexBufferSlice slice;
        slice.m_nMode = mode;
        slice.m_pTexture = texture;
        Write(slice, vertices);
        // Converted while the vertices are locked, as the drawing context does.
        m_pRenderer->CacheSlice(slice, m_pRenderer->GetBackBuffer());
        EXPECT_TRUE(m_pRenderer->UnlockVertexBuffer());
        // The index buffer is locked and unlocked even when no indices are written.
        EXPECT_TRUE(m_pRenderer->LockIndexBuffer(false));
        if (!indices.empty()) {
            IndexBuffer* buffer = m_pRenderer->GetIndexBuffer();
            slice.m_pIndexBuffer = buffer;
            slice.m_nFirstIndex = buffer->GetUsed();
            slice.m_nIndexCount = static_cast<unsigned int>(indices.size());
            // The range is reserved with SetUsed before it is written, as Write does for the
            // vertices.
            buffer->SetUsed(slice.m_nFirstIndex + slice.m_nIndexCount);
            for (size_t i = 0; i < indices.size(); ++i)
                slice.GetCurrentIndices()[i] = static_cast<uint16_t>(indices[i] + slice.m_nFirstVertex);
        }
        EXPECT_TRUE(m_pRenderer->UnlockIndexBuffer());
        return slice;
    }

    VertexBufferSlice Lines(const std::vector<Vertex>& vertices, int mode) {
        // Lines use only vertices: no indices are written and the slice is not cached.
        VertexBufferSlice slice;
        slice.m_nPrimitive = VertexBufferSlice::PRIMITIVE_LINES;
        slice.m_nMode = mode;
        Write(slice, vertices);
        EXPECT_TRUE(m_pRenderer->UnlockVertexBuffer());
        return slice;
    }

    static VertexBufferSlice ClearTo(uint32_t argb) {
        // A clear slice carries only its colour, with no vertices.
        VertexBufferSlice slice;
        slice.m_nPrimitive = VertexBufferSlice::PRIMITIVE_CLEAR;
        slice.m_nClearColor = argb;
        return slice;
    }

    void Frame(std::initializer_list<VertexBufferSlice> slices) {
        // The target is set to the back buffer every time, since one test moves it to another
        // buffer.
        m_pRenderer->SetRenderTarget(m_pRenderer->GetBackBuffer());
        m_pRenderer->BeginScene();
        for (const VertexBufferSlice& slice : slices)
            m_pRenderer->RenderVertexBufferSlice(slice);
        EXPECT_TRUE(m_pRenderer->EndScene());
    }

    // The back buffer's pixel at engine coordinates, as ARGB.
    static uint32_t Pixel(int x, int y) {
        uint32_t argb = 0;
        // With GL_BGRA and GL_UNSIGNED_INT_8_8_8_8_REV, one pixel packs into a uint32_t as
        // 0xAARRGGBB; GL row 0 is at the bottom, so engine y 0 reads row 47.
        glReadPixels(x, kHeight - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &argb);
        return argb;
    }

    SmartPtr<ImageDataOpenGL> MakeTexture(int width, int height, const std::vector<uint32_t>& pixels) {
        // A null result from the cast fails the check and is returned as it is; callers assert
        // against it.
        SmartPtr<ImageDataOpenGL> data(DynamicCast<ImageDataOpenGL>(m_pRenderer->CreateImageDataManaged(width, height)));
        EXPECT_NE(data, nullptr);
        if (!data)
            return data;
        EXPECT_TRUE(data->Lock(false));
        auto* out = static_cast<uint32_t*>(data->GetPixelData());
        for (int y = 0; y < height; ++y)
            std::copy_n(pixels.begin() + y * width, width, out + y * data->GetPitch() / 4);
        // The writing lock marks the texels for upload; the GL texture itself is only made when a
        // slice using it is drawn.
        data->Unlock();
        return data;
    }

    // This is the renderer's own instance, ended by Renderer::RemoveInstance; the fixture never
    // deletes it.
    RendererOpenGL* m_pRenderer = nullptr;

private:
    void Write(VertexBufferSlice& slice, const std::vector<Vertex>& vertices) {
        // Write leaves the vertex buffer locked: callers cache the slice and then unlock it.
        EXPECT_TRUE(m_pRenderer->LockVertexBuffer(false));
        VertexBuffer* buffer = m_pRenderer->GetVertexBuffer();
        slice.m_pVertexBuffer = buffer;
        slice.m_nFirstVertex = buffer->GetUsed();
        slice.m_nVertexCount = static_cast<unsigned int>(vertices.size());
        buffer->SetUsed(slice.m_nFirstVertex + slice.m_nVertexCount);
        std::copy(vertices.begin(), vertices.end(), slice.GetCurrentVertices());
    }
};

TEST_F(RendererOpenGLTest, InitialisesOnMesaWithTexturesOfAnySizeAndSharedBuffers) {
    EXPECT_TRUE(m_pRenderer->IsInitialized());
    EXPECT_EQ(m_pRenderer->GetTextureTarget(), static_cast<unsigned int>(GL_TEXTURE_2D));
    EXPECT_FALSE(m_pRenderer->HasSquareTextures());
    EXPECT_FALSE(m_pRenderer->HasPowerOfTwoTextures());
    EXPECT_TRUE(m_pRenderer->UsesShaderPrograms());
    EXPECT_TRUE(m_pRenderer->IsBlendEquationSeparable());
    // The index capacity is 1.5 times the vertex capacity, which is six indices for every
    // four-vertex quad.
    EXPECT_EQ(m_pRenderer->GetVertexBuffer()->GetCapacity(), 40000u);
    EXPECT_EQ(m_pRenderer->GetIndexBuffer()->GetCapacity(), 60000u);
    ASSERT_NE(m_pRenderer->GetBackBuffer(), nullptr);
    EXPECT_EQ(m_pRenderer->GetBackBuffer()->GetWidth(), kWidth);
    EXPECT_EQ(m_pRenderer->GetBackBuffer()->GetHeight(), kHeight);
    ASSERT_NE(m_pRenderer->GetBackBufferGraphics(), nullptr);
    EXPECT_EQ(m_pRenderer->GetBackBufferGraphics()->GetRenderTarget(), m_pRenderer->GetBackBuffer());
}

// A frame of one fill per pixel goes to the GL in several parts, each
// flushed while the rest is prepared; every part lands where it should.
TEST_F(RendererOpenGLTest, BigFramesAreDrawnInPartsWithoutLosingAny) {
    Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
    ASSERT_NE(graphics, nullptr);
    // Red grows by 4 per column and blue by 5 per row, up to 252 and 235, so each sampled pixel
    // has a colour that only its own fill gives.
    auto colorAt = [](int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>(x * 4) << 16 | static_cast<uint32_t>(y * 5);
    };
    graphics->BeginBatch();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            graphics->SetColor(static_cast<int>(colorAt(x, y) & 0xFFFFFFu));
            graphics->FillRect(Rectangle_t<float>(static_cast<float>(x), static_cast<float>(y), 1, 1));
        }
    }
    // 3072 fills of 4 vertices each make 12288 vertices; checking this against
    // EARLY_SUBMIT_VERTICES keeps the test meaningful if that constant grows.
    ASSERT_GT(kWidth * kHeight * 4, static_cast<int>(2 * Graphics::EARLY_SUBMIT_VERTICES));
    ASSERT_TRUE(graphics->EndBatch());
    for (const auto& [x, y] : {std::pair{0, 0}, {kWidth / 2, kHeight / 2}, {kWidth - 1, kHeight - 1}, {5, kHeight - 2}})
        EXPECT_EQ(Pixel(x, y), colorAt(x, y)) << x << "," << y;
}

TEST_F(RendererOpenGLTest, ClearFillsTheBackBuffer) {
    // The clear reaches both opposite corners; Flip then presents the frame.
    Frame({ClearTo(0xFF204060)});
    EXPECT_EQ(Pixel(0, 0), 0xFF204060u);
    EXPECT_EQ(Pixel(kWidth - 1, kHeight - 1), 0xFF204060u);
    m_pRenderer->Flip();
}

TEST_F(RendererOpenGLTest, EveryBlendModeFollowsItsEquation) {
    const uint32_t destination = 0x80C86432;  // alpha 128 over (200, 100, 50)
    const uint32_t source = 0x6028B4DC;       // alpha 96 over (40, 180, 220)
    const Rgba d = ToRgba(destination);
    const Rgba s = ToRgba(source);
    // Source-over weighted by source alpha: for red, 40 × 96 / 255 + 200 × 159 / 255 ≈ 139.8,
    // which ToArgb rounds to 140.
    const Rgba over = {s.r * s.a + d.r * (1 - s.a), s.g * s.a + d.g * (1 - s.a), s.b * s.a + d.b * (1 - s.a),
                       s.a * s.a + d.a * (1 - s.a)};
    struct Case {
        int mode;
        bool alphaBlend;
        Rgba expected;
    };
    // In this order, so that mode 5's separate alpha equation must not leak
    // into mode 6.
    const Case cases[] = {
        {BLENDMODE_BLEND, true, over},
        {BLENDMODE_ADDITIVE, true, {s.r * s.a + d.r, s.g * s.a + d.g, s.b * s.a + d.b, s.a * s.a + d.a}},
        {BLENDMODE_MULTIPLY, true, {s.r * d.r, s.g * d.g, s.b * d.b, s.a * d.a}},
        {BLENDMODE_REPLACE, true, s},
        {BLENDMODE_REPLACE_OPAQUE, true, s},
        {BLENDMODE_BLEND_MAX_ALPHA, true, {over.r, over.g, over.b, std::max(s.a, d.a)}},
        {BLENDMODE_ALPHA_ONLY, true, {d.r, d.g, d.b, s.a}},
        {BLENDMODE_BLEND, false, s},
    };
    // Each case draws a fresh quad over a fresh clear, so a case can see only the GL state an
    // earlier one left behind, never its pixels.
    for (const Case& c : cases) {
        VertexBufferSlice quad = Triangles(Rect(8, 8, 16, 16, source), kQuadIndices);
        quad.m_eBlendMode = static_cast<eBlendMode>(c.mode);
        quad.m_bAlphaBlend = c.alphaBlend;
        Frame({ClearTo(destination), quad});
        EXPECT_TRUE(Near(Pixel(12, 12), ToArgb(c.expected))) << "mode " << c.mode << " blend " << c.alphaBlend;
        // Pixel 24 lies past the quad's far edge at 23.5 and pixel 7 before its near edge at 7.5,
        // so both must keep the destination colour exactly.
        EXPECT_TRUE(Near(Pixel(24, 24), destination, 0)) << "the quad ends before pixel 24";
        EXPECT_TRUE(Near(Pixel(7, 12), destination, 0));
    }
}

TEST_F(RendererOpenGLTest, TexturedSlicesModulateTexelsAndUploadChanges) {
    const std::vector<uint32_t> texels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF,
                                          0xFF102030, 0xFF405060, 0xFF708090, 0xFF000000};
    SmartPtr<ImageDataOpenGL> texture = MakeTexture(4, 2, texels);
    ASSERT_NE(texture, nullptr);
    // The texture has no GL name until a slice using it is drawn; that first draw creates and
    // uploads it.
    EXPECT_EQ(texture->GetTextureName(), 0u);

    Frame({ClearTo(0xFF808080), Triangles(Rect(10, 10, 4, 2, 0xFFFFFFFF), kQuadIndices, texture)});
    EXPECT_NE(texture->GetTextureName(), 0u);
    EXPECT_FALSE(texture->NeedsUpload());
    // Texels land one per pixel at their centres, so white vertices give them back exactly.
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(Pixel(10 + x, 10 + y), texels[y * 4 + x]) << x << "," << y;
    }
    // GetImage reports the texture bound by the last slice.
    EXPECT_EQ(m_pRenderer->GetImage(), texture.Get());

    // Vertex colour scales the texels; a changed pixel is uploaded again.
    ASSERT_TRUE(texture->Lock(false));
    static_cast<uint32_t*>(texture->GetPixelData())[3] = 0xFF6080A0;
    texture->Unlock();
    EXPECT_TRUE(texture->NeedsUpload());
    // A vertex colour of 0x80 halves each channel: texel 0x6080A0 gives 0x304050, and red 0xFF
    // gives 0x80, within Near's tolerance.
    Frame({ClearTo(0xFF000000), Triangles(Rect(10, 10, 4, 2, 0xFF808080), kQuadIndices, texture)});
    EXPECT_TRUE(Near(Pixel(13, 10), 0xFF304050));
    EXPECT_TRUE(Near(Pixel(10, 10), 0xFF800000));
}

// Textures sample linearly and stop at their edges, as rectangle textures
// do: no wrapping into the opposite edge, no waiting for mipmaps.
TEST_F(RendererOpenGLTest, TexturesFilterLinearlyAndClampAtTheirEdges) {
    SmartPtr<ImageDataOpenGL> stretched = MakeTexture(2, 1, {0xFFFF0000, 0xFF0000FF});
    SmartPtr<ImageDataOpenGL> shrunk = MakeTexture(4, 1, {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF});
    ASSERT_NE(stretched, nullptr);
    ASSERT_NE(shrunk, nullptr);
    Frame({ClearTo(0xFF000000), Triangles(Rect(0, 0, 16, 1, 0xFFFFFFFF), kQuadIndices, stretched),
           Triangles(Rect(0, 4, 2, 1, 0xFFFFFFFF), kQuadIndices, shrunk)});
    // The end pixels keep pure texel colours: samples past the edge clamp rather than wrapping
    // into the other texel.
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(15, 0), 0xFF0000FFu);
    // Pixel 8's centre is at u = 8.5 / 16, which is texel position 0.5625 between the two texel
    // centres, so the colour is 0.4375 red and 0.5625 blue: 0x70 and 0x8F.
    EXPECT_TRUE(Near(Pixel(8, 0), 0xFF70008F, 3));  // a little past the middle
    // Each of the two pixels samples halfway between two texels of the same colour, so each comes
    // out clean.
    EXPECT_TRUE(Near(Pixel(0, 4), 0xFFFF0000, 3));
    EXPECT_TRUE(Near(Pixel(1, 4), 0xFF0000FF, 3));
}

TEST_F(RendererOpenGLTest, AlphaOnlyTexturesTakeTheirColourFromTheVertices) {
    SmartPtr<ImageDataOpenGL> texture = MakeTexture(2, 2, std::vector<uint32_t>(4, 0x8000FF00));
    ASSERT_NE(texture, nullptr);
    texture->SetAlphaOnly(true);
    Frame({ClearTo(0xFF000000), Triangles(Rect(4, 4, 2, 2, 0xFFFF0000), kQuadIndices, texture)});
    // Alpha-only takes 0x80 from the texel and red from the vertex; blended over opaque black, the
    // alpha becomes a² + (1 - a) ≈ 0.75, which is 0xBF.
    EXPECT_TRUE(Near(Pixel(4, 4), 0xBF800000));  // red at half alpha over opaque black

    texture->SetAlphaOnly(false);
    Frame({ClearTo(0xFF000000), Triangles(Rect(4, 4, 2, 2, 0xFFFF0000), kQuadIndices, texture)});
    EXPECT_TRUE(Near(Pixel(4, 4), 0xBF000000));  // green texel times red vertex
}

TEST_F(RendererOpenGLTest, LinesAndLineStripsDrawOnPixelCentres) {
    Frame({ClearTo(0xFF000000),
           Lines({V(2, 5, 0xFFFFFFFF), V(12, 5, 0xFFFFFFFF)}, VertexBufferSlice::MODE_LIST),
           Lines({V(20, 2, 0xFF00FF00), V(30, 2, 0xFF00FF00), V(30, 12, 0xFF00FF00)}, VertexBufferSlice::MODE_STRIP),
           Lines({V(40, 2, 0xFFFFFFFF), V(50, 2, 0xFFFFFFFF)}, VertexBufferSlice::MODE_FAN)});
    // Line ends sit on pixel centres: the line at y 5 lights pixel (2, 5) and the middle pixel (7,
    // 5), while rows 4 and 6 stay black, so the line is one pixel thick.
    EXPECT_EQ(Pixel(2, 5), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(7, 5), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(7, 4), 0xFF000000u);
    EXPECT_EQ(Pixel(7, 6), 0xFF000000u);
    // (25, 2) lies on the strip's first segment and (30, 8) on its second, which starts where the
    // first ends.
    EXPECT_EQ(Pixel(25, 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(30, 8), 0xFF00FF00u);
    EXPECT_EQ(Pixel(45, 2), 0xFF000000u) << "lines have no fan";
}

TEST_F(RendererOpenGLTest, StripsAndFansDrawWithoutIndicesAndBackFacesAreCulled) {
    const std::vector<Vertex> quad = Rect(4, 4, 8, 8, 0xFFFF0000);
    // The corner order 0, 1, 3, 2 makes the strip's two triangles cover the same rectangle as the
    // indexed quad.
    const std::vector<Vertex> strip = {quad[0], quad[1], quad[3], quad[2]};
    std::vector<Vertex> counterClockwise = Rect(30, 4, 8, 8, 0xFF00FF00);
    // Reversed corners wind counter-clockwise on screen, so this fan is culled and pixel (34, 8)
    // stays black.
    std::reverse(counterClockwise.begin(), counterClockwise.end());
    Frame({ClearTo(0xFF000000), Triangles(strip, {}, nullptr, VertexBufferSlice::MODE_STRIP),
           Triangles(Rect(16, 4, 8, 8, 0xFF0000FF), {}, nullptr, VertexBufferSlice::MODE_FAN),
           Triangles(counterClockwise, {}, nullptr, VertexBufferSlice::MODE_FAN)});
    EXPECT_EQ(Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(11, 11), 0xFFFF0000u);
    EXPECT_EQ(Pixel(20, 8), 0xFF0000FFu);
    EXPECT_EQ(Pixel(34, 8), 0xFF000000u);
}

// A slice of one colour sends it once, a mixed one per vertex: switching
// between the two in one frame must leave neither with the other's colours.
TEST_F(RendererOpenGLTest, CornerColoursBlendAcrossSlicesOfMixedAndSingleColours) {
    // The corners are red, green, blue and white; the fan's copy is moved 30 pixels to the right.
    std::vector<Vertex> mixed = Rect(4, 4, 16, 16, 0xFFFF0000);
    mixed[1].color = 0xFF00FF00;
    mixed[2].color = 0xFF0000FF;
    mixed[3].color = 0xFFFFFFFF;
    std::vector<Vertex> mixedFan = mixed;
    for (Vertex& v : mixedFan)
        v.x += 30;
    // Single-colour slices sit before, between and after the mixed ones, both indexed and
    // unindexed, so a colour carried over in either direction would show.
    Frame({ClearTo(0xFF000000), Triangles(Rect(4, 26, 8, 8, 0xFF808080), kQuadIndices),
           Triangles(mixed, kQuadIndices), Triangles(Rect(16, 26, 8, 8, 0xFF00FFFF), kQuadIndices),
           Triangles(mixedFan, {}, nullptr, VertexBufferSlice::MODE_FAN),
           Triangles(Rect(28, 26, 8, 8, 0xFFFFFF00), {}, nullptr, VertexBufferSlice::MODE_FAN)});
    for (int offset : {0, 30}) {
        // Each corner pixel lies one pixel in from its corner out of 16, so it leans toward the
        // other corners' colours: hence a tolerance of 24.
        EXPECT_TRUE(Near(Pixel(4 + offset, 4), 0xFFFF0000u, 24)) << offset;
        EXPECT_TRUE(Near(Pixel(19 + offset, 4), 0xFF00FF00u, 24)) << offset;
        EXPECT_TRUE(Near(Pixel(19 + offset, 19), 0xFF0000FFu, 24)) << offset;
        EXPECT_TRUE(Near(Pixel(4 + offset, 19), 0xFFFFFFFFu, 24)) << offset;
    }
    EXPECT_EQ(Pixel(8, 30), 0xFF808080u);
    EXPECT_EQ(Pixel(20, 30), 0xFF00FFFFu);
    EXPECT_EQ(Pixel(32, 30), 0xFFFFFF00u);
}

TEST_F(RendererOpenGLTest, ViewportFollowsTheRenderTarget) {
    // A buffer other than the back buffer brings custom matrices and a viewport of its own size.
    SmartPtr<BufferOpenGL> target(new BufferOpenGL(16, 8));
    m_pRenderer->SetRenderTarget(target);
    EXPECT_TRUE(m_pRenderer->HasCustomMatrices());
    m_pRenderer->BeginScene();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 8);
    m_pRenderer->EndScene();

    // Back on the back buffer, the viewport covers the whole window again.
    m_pRenderer->SetRenderTarget(m_pRenderer->GetBackBuffer());
    EXPECT_FALSE(m_pRenderer->HasCustomMatrices());
    m_pRenderer->BeginScene();
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    EXPECT_EQ(m_pRenderer->GetViewportSize().x, kWidth);
    EXPECT_EQ(m_pRenderer->GetViewportSize().y, kHeight);
    m_pRenderer->EndScene();
}

TEST_F(RendererOpenGLTest, IndexCapacityFollowsTheVertexCapacity) {
    Renderer::RemoveInstance();
    StartRenderer(1000);
    EXPECT_EQ(m_pRenderer->GetVertexBuffer()->GetCapacity(), 1000u);
    // 1000 vertices give 1500 indices, the same 3 to 2 ratio as the default.
    EXPECT_EQ(m_pRenderer->GetIndexBuffer()->GetCapacity(), 1500u);
}

TEST_F(RendererOpenGLTest, TheLastVertexOfTheLargestBufferIsStillAddressed) {
    Renderer::RemoveInstance();
    StartRenderer(200000);
    // 200000 is cut to 65536, the number of vertices that 16-bit indices 0 to 65535 can address;
    // the index capacity stays at 1.5 times that.
    ASSERT_EQ(m_pRenderer->GetVertexBuffer()->GetCapacity(), 65536u);
    EXPECT_EQ(m_pRenderer->GetIndexBuffer()->GetCapacity(), 98304u);
    // With 65532 used, the quad's four vertices take 65532 to 65535, so its last index is 65535,
    // the largest value a uint16_t holds.
    m_pRenderer->GetVertexBuffer()->SetUsed(65532);
    const VertexBufferSlice quad = Triangles(Rect(2, 2, 4, 4, 0xFF00FFFF), kQuadIndices);
    EXPECT_EQ(quad.m_nFirstVertex + quad.m_nVertexCount, 65536u);
    Frame({ClearTo(0xFF000000), quad});
    EXPECT_EQ(Pixel(5, 5), 0xFF00FFFFu);
}

// The plain path writes the back end's corners itself, and leaves the
// engine's vertices of them unwritten: a frame of moved, stretched, tinted,
// faded and flipped frames of an atlas, in runs and between state changes,
// must show the very pixels the general path gives it.
TEST_F(RendererOpenGLTest, PlainSpritesShowTheGeneralPathsPixels) {
    std::vector<uint32_t> texels(16 * 16);
    // Alpha cycles through seven levels from 0x30 to 0xF0 and the colours vary per texel, so any
    // error in blending or sampling changes pixels.
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = (0x30u + i % 7 * 0x20u) << 24 | (i * 0x0B1713u & 0xFFFFFFu);
    SmartPtr<ImageDataOpenGL> atlas = MakeTexture(16, 16, texels);
    ASSERT_NE(atlas, nullptr);
    auto draw = [&](bool plain) {
        Graphics* graphics = m_pRenderer->GetBackBufferGraphics();
        graphics->BeginBatch();
        graphics->ResetSettings();
        graphics->SetColor(0x203040);
        graphics->Clear();
        // Each sprite varies the atlas quarter, a width of 8, 12 or 16, a fractional place, alpha
        // and tint, with a flip on every sixth and additive blending on every seventh, so runs of
        // equal state break at different points.
        for (int i = 0; i < 24; ++i) {
            GraphicsTestSupport::PlacedSettings s;
            s.SetImageFrame(new ImageFrame(atlas, Rectangle_t<int>(i % 2 * 8, i / 2 % 2 * 8, 8, 8)));
            s.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 8.0f + static_cast<float>(i % 3 * 4), 8.0f));
            s.Place(static_cast<float>(i) * 2.37f - 3.0f, static_cast<float>(i) * 1.71f + 0.4f);
            s.SetAlpha(i % 4 == 0 ? 255 : 60 + i * 7);
            s.SetColor(i % 5 == 0 ? 0x80C0FF : 0xFFFFFF);
            s.SetFlipImageHorizontal(i % 6 == 1);
            s.SetBlendMode(i % 7 == 3 ? BLENDMODE_ADDITIVE : BLENDMODE_BLEND);
            if (plain) {
                // DrawPlain takes the settings directly and reports whether it drew; the general
                // path sets them first, then draws.
                EXPECT_TRUE(graphics->DrawPlain(s)) << i;
            } else {
                graphics->SetSettings(s);
                graphics->Draw();
            }
        }
        EXPECT_TRUE(graphics->EndBatch());
        std::vector<uint32_t> pixels(kWidth * kHeight);
        // This reads the whole buffer, bottom row first, which the failure message below turns
        // back into engine coordinates.
        glReadPixels(0, 0, kWidth, kHeight, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        return pixels;
    };
    const std::vector<uint32_t> want = draw(false);
    const std::vector<uint32_t> got = draw(true);
    // At least a quarter of the pixels differ from the clear colour, so equal frames mean the
    // sprites matched, not that nothing was drawn.
    const auto drawn = std::count_if(want.begin(), want.end(), [](uint32_t p) { return p != 0xFF203040u; });
    EXPECT_GT(drawn, kWidth * kHeight / 4);
    for (size_t i = 0; i < want.size(); ++i)
        ASSERT_EQ(Hex(got[i]), Hex(want[i])) << "pixel " << i % kWidth << "," << kHeight - 1 - i / kWidth;
}

TEST_F(RendererOpenGLTest, TheContextOutlivesTheWindowUntilTheRendererAndTexturesAreGone) {
    SmartPtr<ImageDataOpenGL> texture = MakeTexture(1, 1, {0xFFFFFFFF});
    ASSERT_NE(texture, nullptr);
    // Drawing gives the texture a GL name tied to the context.
    Frame({ClearTo(0xFF000000), Triangles(Rect(0, 0, 1, 1, 0xFFFFFFFF), kQuadIndices, texture)});
    ASSERT_NE(texture->GetTextureName(), 0u);
    const uint32_t windowId = GameWindow::g_Instance->GetContext()->GetId();

    // Shutdown removes the window before the renderer: drawing goes on.
    GameWindow::RemoveInstance();
    // The SDL window stays alive past GameWindow's removal, and frames still reach the back
    // buffer.
    EXPECT_NE(SDL_GetWindowFromID(windowId), nullptr);
    Frame({ClearTo(0xFF123456)});
    EXPECT_EQ(Pixel(3, 3), 0xFF123456u);

    Renderer::RemoveInstance();
    EXPECT_NE(SDL_GetWindowFromID(windowId), nullptr) << "the texture still needs the context";
    texture = nullptr;
    // Dropping the last reference to the texture lets the window, and the context with it, be
    // destroyed.
    EXPECT_EQ(SDL_GetWindowFromID(windowId), nullptr);
}

}  // namespace
