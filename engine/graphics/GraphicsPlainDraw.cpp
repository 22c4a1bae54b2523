// The drawing context's path for plain sprites: a frame drawn whole into its
// own rectangle, moved but not turned, scaled or clipped. It writes the very
// vertices the general path makes, floating-point operation for operation,
// without copying the settings, building the placement matrices or the
// destination polygon; most of a scene's sprites take it.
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

}  // namespace

// The frame's texture coordinates, flipped, and the corners' colours
// tinted by the composed colour, as the general path makes them.
void Graphics::WorkOutLook(const ImageFrame& frame, const PolygonF& polygon, const GraphicsSettings& s,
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
        look.m_nGLColor[i] = lastGL;
    }
    look.m_pPolygon = &polygon;
    look.m_nPolygonRevision = polygon.GetRevision();
    look.m_bValid = true;
}

// Each step repeats the general path's arithmetic on the matrix elements it
// touches, ones and zeros included, so that every sum rounds as it does
// there: the stack top (PlaceUnderStackTop), the settings' placement
// (BuildTransformationMatrix with no turn, unit scale and no skew, then the
// product), and the anchor's move (ComposeDestPolyMatrix).
bool Graphics::PlainTranslation(const GraphicsSettings& s, float& tx, float& ty, bool& moved) const {
    const bool stacked = !m_TransformationStack.empty();
    tx = 0.0f;
    ty = 0.0f;
    if (stacked) {
        const Matrix3x3& top = m_TransformationStack[m_TransformationStack.size() - 1];
        if (!OnlyTranslates(top))
            return false;
        tx = top(0, 2);
        ty = top(1, 2);
    }
    moved = stacked;
    const float x = s.GetDestX();
    const float y = s.GetDestY();
    if (Exceeds(x) || Exceeds(y)) {
        const Point_t<float> pivot = s.GetTransformationPivotPoint();
        const float px = x + pivot.x - (1.0f * pivot.x + 0.0f * pivot.y);
        const float py = y + pivot.y - (0.0f * pivot.x + 1.0f * pivot.y);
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

Vertex* Graphics::AppendQuad(ImageData* texture, eBlendMode mode, bool alphaBlend, unsigned int& firstVertex) {
    Renderer* renderer = Renderer::g_Instance;
    VertexBuffer* vertexBuffer = renderer->GetVertexBuffer();
    IndexBuffer* indexBuffer = renderer->GetIndexBuffer();
    if (!vertexBuffer || !indexBuffer || !vertexBuffer->IsLocked() || !indexBuffer->IsLocked() ||
        vertexBuffer->GetUsed() + 4 > vertexBuffer->GetCapacity() ||
        indexBuffer->GetUsed() + 6 >= indexBuffer->GetCapacity())
        return nullptr;
    Vertex* vertices = vertexBuffer->GetLockedVertices();
    uint16_t* indices = indexBuffer->GetLockedIndices();
    if (!vertices || !indices)
        return nullptr;
    firstVertex = vertexBuffer->GetUsed();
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
    }
    // The fan of the general path: (0, 1, 2) and (0, 2, 3).
    const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        indices[firstIndex + static_cast<unsigned int>(i)] = static_cast<uint16_t>(firstVertex + quad[i]);
    return vertices + firstVertex;
}

bool Graphics::DrawPlain(const GraphicsSettings& s) {
    ImageFrame* frame = s.GetImageFrame();
    const PolygonF* polygon = s.GetPolygon();
    Renderer* renderer = Renderer::g_Instance;
    if (!frame || !polygon || s.GetAlpha() == 0 || !m_ClipStack.empty() || TurnsScalesOrFills(s) ||
        polygon->GetCount() != 4 || !polygon->IsRectangle() || !renderer || renderer->IsSurfaceLost())
        return false;
    float tx = 0.0f;
    float ty = 0.0f;
    bool moved = false;
    if (!PlainTranslation(s, tx, ty, moved))
        return false;

    const PolygonPointF* points = polygon->begin();
    float x[4];
    float y[4];
    for (int i = 0; i < 4; ++i) {
        x[i] = moved ? 1.0f * points[i].x + tx : points[i].x;
        y[i] = moved ? 1.0f * points[i].y + ty : points[i].y;
    }
    // A rectangle's bounds run from its first corner to its third.
    if (!m_TargetRect.Intersects(Rectangle_t<float>(Region_t<float>(x[0], y[0], x[2], y[2]))))
        return true;

    // The look depends on nothing that moves: it is worked out once and kept
    // until a setter lets it go or the polygon's points change.
    PlainLook& look = s.GetPlainLook();
    if (!look.m_bValid || look.m_pPolygon != polygon || look.m_nPolygonRevision != polygon->GetRevision())
        WorkOutLook(*frame, *polygon, s, look);

    unsigned int first = 0;
    Vertex* out = AppendQuad(frame->GetImageData(), s.GetBlendMode(), AlphaBlendOf(s, frame), first);
    if (!out)
        return false;
    GLVertex* gl = renderer->PlainCorners(frame->GetImageData(), first);
    for (int i = 0; i < 4; ++i) {
        const float cornerX = x[i] - kHalfPixel;
        const float cornerY = y[i] - kHalfPixel;
        out[i] = Vertex{cornerX, cornerY, 0.0f, 1.0f, look.m_nColor[i], look.m_fU[i], look.m_fV[i]};
        if (gl)
            gl[i] = GLVertex{cornerX, cornerY, look.m_nGLColor[i], look.m_fU[i], look.m_fV[i]};
    }
    if (!gl)
        renderer->CacheSliceTail(m_Slices[static_cast<int>(m_nUsedSlices) - 1], 4, m_pRenderTarget);
    SubmitIfLarge();
    return true;
}

}  // namespace ZQ2
