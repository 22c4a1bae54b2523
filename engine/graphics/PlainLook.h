#pragma once
// What the drawing context's plain path works out from a sprite's look
// alone, kept between frames: its corners' texture coordinates and tinted
// colours, in the engine's order and the OpenGL back end's, and the
// revision of the polygon they came from.
#include <cstdint>

namespace ZQ2 {

class PolygonF;

struct PlainLook {
    bool m_bValid = false;
    const PolygonF* m_pPolygon = nullptr;
    uint32_t m_nPolygonRevision = 0;
    float m_fU[4] = {};
    float m_fV[4] = {};
    uint32_t m_nColor[4] = {};
    uint32_t m_nGLColor[4] = {};
};

}  // namespace ZQ2
