// The drawing context's path for plain sprites: a frame drawn whole into its
// own rectangle, moved but not turned, scaled or clipped. It writes the very
// corners the general path makes, floating-point operation for operation,
// without copying the settings, building the placement matrices or the
// destination polygon, and straight into the back end's own copy where it
// keeps one; most of a scene's sprites take it, one after another into a
// run of one state.
#include <algorithm>
#include <cmath>

#include "engine/graphics/GLVertex.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/PlainLook.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/math/GameMath.h"

namespace ZQ2 {

namespace {

constexpr float kHalfPixel = 0.5f;

bool Exceeds(float value) { return std::fabs(value) > GameMath::SMALL_FLOAT; }

bool IsNear(float value, float target) { return std::fabs(value - target) <= GameMath::SMALL_FLOAT; }

bool OnlyTranslates(const Matrix3x3& m) {
    return m(0, 0) == 1.0f && m(0, 1) == 0.0f && m(1, 0) == 0.0f && m(1, 1) == 1.0f && m(2, 0) == 0.0f &&
           m(2, 1) == 0.0f && m(2, 2) == 1.0f;
}

// Settings the general path would place with more than a translation.
bool TurnsScalesOrFills(const GraphicsSettings& s) {
    return s.GetRotation() != 0.0f || s.GetScaleX() != 1.0f || s.GetScaleY() != 1.0f || s.GetSkewX() != 0.0f ||
           s.GetSkewY() != 0.0f || s.IsUseColorToFillPolygon();
}

// The fan of the general path: (0, 1, 2) and (0, 2, 3).
void WriteQuadIndices(uint16_t* indices, unsigned int first) {
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[i] = static_cast<uint16_t>(first + quad[i]);
}

// Each step repeats the general path's arithmetic on the matrix elements it
// touches, ones and zeros included, so that every sum rounds as it does
// there: the stack top (PlaceUnderStackTop), the settings' placement
// (BuildTransformationMatrix with no turn, unit scale and no skew, then the
// product), and the anchor's move (ComposeDestPolyMatrix).
bool PlainTranslation(const ZQVector<Matrix3x3>& stack, const GraphicsSettings& s, float& tx, float& ty,
                      bool& moved) {
    const bool stacked = !stack.empty();
    tx = 0.0f;
    ty = 0.0f;
    if (stacked) {
        const Matrix3x3& top = stack[stack.size() - 1];
        if (!OnlyTranslates(top))
            return false;
        tx = top(0, 2);
        ty = top(1, 2);
    }
    moved = stacked;
    const float x = s.GetDestX();
    const float y = s.GetDestY();
    if (Exceeds(x) || Exceeds(y)) {
        // GetTransformationPivotPoint, spelt out so that it needs no call.
        const float pivotX = s.GetPivotPointX() - s.GetAnchorPointX();
        const float pivotY = s.GetPivotPointY() - s.GetAnchorPointY();
        const float px = x + pivotX - (1.0f * pivotX + 0.0f * pivotY);
        const float py = y + pivotY - (0.0f * pivotX + 1.0f * pivotY);
        tx = stacked ? 1.0f * px + 0.0f * py + tx * 1.0f : px;
        ty = stacked ? 0.0f * px + 1.0f * py + ty * 1.0f : py;
        moved = true;
    }
    const float ax = s.GetAnchorPointX();
    const float ay = s.GetAnchorPointY();
    if (Exceeds(ax) || Exceeds(ay)) {
        tx = 1.0f * -ax + 0.0f * -ay + tx * 1.0f;
        ty = 0.0f * -ax + 1.0f * -ay + ty * 1.0f;
        moved = true;
    }
    return true;
}

// The rectangle joined to the run when it draws in the run's state and
// nobody has written the shared buffers since the run's last rectangle
// (a nested batch, say); false when it must start anew.
bool JoinRun(PlainRun& run, const ImageData* texture, eBlendMode mode, bool alphaBlend, unsigned int& firstVertex) {
    VertexBufferSlice* slice = run.m_pSlice;
    if (!slice || slice->m_pTexture != texture || slice->m_eBlendMode != mode || slice->m_bAlphaBlend != alphaBlend)
        return false;
    const unsigned int first = run.m_pVertexBuffer->GetUsed();
    const unsigned int firstIndex = run.m_pIndexBuffer->GetUsed();
    if (first != slice->m_nFirstVertex + slice->m_nVertexCount ||
        firstIndex != slice->m_nFirstIndex + slice->m_nIndexCount || first + 4 > run.m_nVertexLimit ||
        firstIndex + 6 >= run.m_pIndexBuffer->GetCapacity())
        return false;
    run.m_pVertexBuffer->SetUsed(first + 4);
    run.m_pIndexBuffer->SetUsed(firstIndex + 6);
    slice->m_nVertexCount += 4;
    slice->m_nIndexCount += 6;
    WriteQuadIndices(run.m_pIndices + firstIndex, first);
    firstVertex = first;
    return true;
}

}  // namespace

// Every check of the plain path that depends on the look alone, made once
// until a setter lets the look go.
void Graphics::WorkOutLook(const GraphicsSettings& s, PlainLook& look) {
    const ImageFrame* frame = s.GetImageFrame();
    const PolygonF* polygon = s.GetPolygon();
    look.m_bValid = true;
    look.m_pPolygon = polygon;
    look.m_nPolygonRevision = polygon ? polygon->GetRevision() : 0;
    look.m_bPlain = frame && polygon && s.GetAlpha() != 0 && !TurnsScalesOrFills(s) && polygon->GetCount() == 4 &&
                    polygon->IsRectangle();
    if (!look.m_bPlain)
        return;
    // AlphaBlendOf, less what the texture says.
    const eBlendMode mode = s.GetBlendMode();
    const bool byTexture = mode == BLENDMODE_BLEND || mode == BLENDMODE_REPLACE;
    look.m_bBlendAsTexture = byTexture;
    look.m_bAlphaBlend =
        (!byTexture && mode != BLENDMODE_REPLACE_OPAQUE && s.IsUseAlphaChannel()) || s.GetAlpha() < 255;
    WorkOutCorners(*frame, *polygon, s, look);
}

// The frame's texture coordinates, flipped, and the corners' colours
// tinted by the composed colour, as the general path makes them.
void Graphics::WorkOutCorners(const ImageFrame& frame, const PolygonF& polygon, const GraphicsSettings& s,
                              PlainLook& look) {
    const ImageData* data = frame.GetImageData();
    const float fillX = data ? data->GetFillFactorX() : 1.0f;
    const float fillY = data ? data->GetFillFactorY() : 1.0f;
    const Rectangle_t<float>& texture = frame.GetTextureRect();
    const float left = texture.x * fillX;
    const float top = texture.y * fillY;
    const float width = texture.width * fillX;
    const float height = texture.height * fillY;
    const bool whole = IsNear(left, 0.0f) && IsNear(top, 0.0f) && IsNear(width, 1.0f) && IsNear(height, 1.0f);
    const bool mapUV = !s.GetFlipFlags().IsEmpty() || !whole;
    const bool flipU = s.IsFlipImageHorizontal();
    const bool flipV = s.IsFlipImageVertical();
    uint32_t factors[4];
    const bool tinted = PolygonF::ComposedColorFactors(ComposedColorOf(s), factors);
    // The corners mostly share one colour, scaled and reordered once.
    const PolygonPointF* points = polygon.begin();
    uint32_t lastIn = points[0].color;
    uint32_t lastOut = tinted ? PolygonF::ScaleColor(lastIn, factors) : lastIn;
    uint32_t lastGL = ToGLColor(lastOut);
    for (int i = 0; i < 4; ++i) {
        const PolygonPointF& p = points[i];
        look.m_fU[i] = mapUV ? left + width * (flipU ? 1.0f - p.u : p.u) : p.u;
        look.m_fV[i] = mapUV ? top + height * (flipV ? 1.0f - p.v : p.v) : p.v;
        if (p.color != lastIn) {
            lastIn = p.color;
            lastOut = tinted ? PolygonF::ScaleColor(lastIn, factors) : lastIn;
            lastGL = ToGLColor(lastOut);
        }
        look.m_nColor[i] = lastOut;
        look.m_GLCorners[i] = GLVertex{0.0f, 0.0f, lastGL, look.m_fU[i], look.m_fV[i]};
    }
}

bool Graphics::StartPlainRun(ImageData* texture, eBlendMode mode, bool alphaBlend, unsigned int& firstVertex) {
    EndPlainRun();
    Renderer* renderer = Renderer::g_Instance;
    VertexBuffer* vertexBuffer = renderer->GetVertexBuffer();
    IndexBuffer* indexBuffer = renderer->GetIndexBuffer();
    if (!vertexBuffer || !indexBuffer || !vertexBuffer->IsLocked() || !indexBuffer->IsLocked() ||
        vertexBuffer->GetUsed() + 4 > vertexBuffer->GetCapacity() ||
        indexBuffer->GetUsed() + 6 >= indexBuffer->GetCapacity())
        return false;
    Vertex* vertices = vertexBuffer->GetLockedVertices();
    uint16_t* indices = indexBuffer->GetLockedIndices();
    if (!vertices || !indices)
        return false;
    unsigned int cornerCount = 0;
    GLVertex* corners = renderer->PlainCorners(texture, cornerCount);
    firstVertex = vertexBuffer->GetUsed();
    if (firstVertex + 4 > cornerCount)
        corners = nullptr;
    const unsigned int firstIndex = indexBuffer->GetUsed();
    VertexBufferSlice* last = m_nUsedSlices > 0 ? &m_Slices[static_cast<int>(m_nUsedSlices) - 1] : nullptr;
    const bool joins = last && last->m_pVertexBuffer == vertexBuffer && last->m_pIndexBuffer == indexBuffer &&
                       last->m_nPrimitive == VertexBufferSlice::PRIMITIVE_TRIANGLES &&
                       last->m_nMode == VertexBufferSlice::MODE_LIST && last->m_pTexture == texture &&
                       last->m_eBlendMode == mode && last->m_bAlphaBlend == alphaBlend &&
                       last->m_nFirstVertex + last->m_nVertexCount == firstVertex &&
                       last->m_nFirstIndex + last->m_nIndexCount == firstIndex;
    if (joins) {
        vertexBuffer->SetUsed(firstVertex + 4);
        indexBuffer->SetUsed(firstIndex + 6);
        last->m_nVertexCount += 4;
        last->m_nIndexCount += 6;
    } else {
        VertexBufferSlice& slice = TakeSlice(4, 6);
        slice.m_pTexture = texture;
        slice.m_eBlendMode = mode;
        slice.m_bAlphaBlend = alphaBlend;
        slice.m_bQuads = true;
        last = &slice;
    }
    WriteQuadIndices(indices + firstIndex, firstVertex);
    const unsigned int capacity = vertexBuffer->GetCapacity();
    const unsigned int vertexLimit = corners ? std::min(cornerCount, capacity) : capacity;
    m_PlainRun = PlainRun{last, vertexBuffer, indexBuffer, vertices, indices, corners, vertexLimit};
    return true;
}

bool Graphics::DrawPlain(const GraphicsSettings& s) {
    const PolygonF* polygon = s.GetPolygon();
    PlainLook& look = s.GetPlainLook();
    if (!look.m_bValid || look.m_pPolygon != polygon ||
        (polygon && look.m_nPolygonRevision != polygon->GetRevision()))
        WorkOutLook(s, look);
    Renderer* renderer = Renderer::g_Instance;
    if (!look.m_bPlain || !m_ClipStack.empty() || !renderer || renderer->IsSurfaceLost())
        return false;
    float tx = 0.0f;
    float ty = 0.0f;
    bool moved = false;
    if (!PlainTranslation(m_TransformationStack, s, tx, ty, moved))
        return false;

    // A rectangle's corners share their sides: (left, top), (right, top),
    // (right, bottom), (left, bottom).
    const PolygonPointF* points = polygon->begin();
    const float left = moved ? 1.0f * points[0].x + tx : points[0].x;
    const float right = moved ? 1.0f * points[1].x + tx : points[1].x;
    const float top = moved ? 1.0f * points[0].y + ty : points[0].y;
    const float bottom = moved ? 1.0f * points[2].y + ty : points[2].y;
    if (!m_TargetRect.Intersects(Rectangle_t<float>(Region_t<float>(left, top, right, bottom))))
        return true;

    ImageFrame* frame = s.GetImageFrame();
    ImageData* texture = frame->GetImageData();
    const bool alphaBlend = look.m_bAlphaBlend || (look.m_bBlendAsTexture && (!texture || texture->HasAlpha()));
    const eBlendMode mode = s.GetBlendMode();
    unsigned int first = 0;
    if (!JoinRun(m_PlainRun, texture, mode, alphaBlend, first) && !StartPlainRun(texture, mode, alphaBlend, first))
        return false;
    const float x0 = left - kHalfPixel;
    const float x1 = right - kHalfPixel;
    const float y0 = top - kHalfPixel;
    const float y1 = bottom - kHalfPixel;
    if (GLVertex* gl = m_PlainRun.m_pCorners) {
        gl += first;
        const GLVertex* c = look.m_GLCorners;
        gl[0] = GLVertex{x0, y0, c[0].color, c[0].u, c[0].v};
        gl[1] = GLVertex{x1, y0, c[1].color, c[1].u, c[1].v};
        gl[2] = GLVertex{x1, y1, c[2].color, c[2].u, c[2].v};
        gl[3] = GLVertex{x0, y1, c[3].color, c[3].u, c[3].v};
    } else {
        Vertex* out = m_PlainRun.m_pVertices + first;
        const float x[4] = {x0, x1, x1, x0};
        const float y[4] = {y0, y0, y1, y1};
        for (int i = 0; i < 4; ++i)
            out[i] = Vertex{x[i], y[i], 0.0f, 1.0f, look.m_nColor[i], look.m_fU[i], look.m_fV[i]};
        renderer->CacheSliceTail(*m_PlainRun.m_pSlice, 4, m_pRenderTarget);
    }
    if (first + 4 >= EARLY_SUBMIT_VERTICES)
        SubmitIfLarge();
    return true;
}

}  // namespace ZQ2
