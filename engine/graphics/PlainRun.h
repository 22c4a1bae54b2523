#pragma once
// The run of rectangles the drawing context's plain path writes into: the
// slice it grows and where that slice's vertices, indices and the back
// end's own corners lie. It holds while the context takes no other slice
// and nobody else writes the shared buffers, so that the next rectangle of
// the run's state joins it without asking the renderer again.
#include <cstdint>

namespace ZQ2 {

class IndexBuffer;
class VertexBuffer;
class VertexBufferSlice;
struct GLVertex;
struct Vertex;

struct PlainRun {
    VertexBufferSlice* m_pSlice = nullptr;  // null: no run
    VertexBuffer* m_pVertexBuffer = nullptr;
    IndexBuffer* m_pIndexBuffer = nullptr;
    Vertex* m_pVertices = nullptr;  // the locked arrays from their start
    uint16_t* m_pIndices = nullptr;
    // The back end's corners from vertex 0, where the slice's texture may
    // be written as it stands; null where the engine's vertices go instead.
    GLVertex* m_pCorners = nullptr;
    // Where the vertices, and the back end's corners, end.
    unsigned int m_nVertexLimit = 0;
};

}  // namespace ZQ2
