#pragma once
// One corner as the OpenGL back end streams it to the GL: the position, the
// colour as bytes in R, G, B, A order, and the texture coordinates.
#include <cstdint>
#include <cstring>

namespace ZQ2 {

struct GLVertex {
    float x, y;
    uint32_t color;
    float u, v;
};

static_assert(sizeof(GLVertex) == 20, "the GL corner is 20 bytes");

// ARGB to the bytes R, G, B, A in memory order.
inline uint32_t ToGLColor(uint32_t color) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                              static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24)};
    uint32_t packed;
    std::memcpy(&packed, bytes, sizeof(packed));
    return packed;
}

}  // namespace ZQ2
