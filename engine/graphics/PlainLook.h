#pragma once
// What the drawing context's plain path works out from a sprite's look
// alone, kept between frames: whether the look may take the plain path at
// all, its corners' texture coordinates and tinted colours, in the engine's
// order and as the OpenGL back end's corners, and the revision of the
// polygon they came from.
#include <cstdint>

#include "engine/graphics/GLVertex.h"

namespace ZQ2 {

class PolygonF;

struct PlainLook {
    bool m_bValid = false;
    // A frame in a rectangle, seen, neither filled nor turned, scaled or
    // skewed: what the plain path takes; the rest below is only worked out
    // for such a look.
    bool m_bPlain = false;
    // Blended whatever the texture, or as the texture has alpha or not.
    bool m_bAlphaBlend = false;
    bool m_bBlendAsTexture = false;
    const PolygonF* m_pPolygon = nullptr;
    uint32_t m_nPolygonRevision = 0;
    float m_fU[4] = {};
    float m_fV[4] = {};
    uint32_t m_nColor[4] = {};
    // The back end's corners with their positions left to each draw.
    GLVertex m_GLCorners[4] = {};
};

}  // namespace ZQ2
