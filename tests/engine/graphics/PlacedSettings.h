#pragma once
// Graphics settings placed at a point of their own, as a sprite's and the
// drawing context's are, for the graphics tests.
#include "engine/graphics/GraphicsSettings.h"

namespace GraphicsTestSupport {

class PlacedSettings : public ZQ2::GraphicsSettings {
public:
    float GetDestX() const override { return m_fX; }
    float GetDestY() const override { return m_fY; }
    void Place(float x, float y) {
        m_fX = x;
        m_fY = y;
        SetDirty();
    }

private:
    float m_fX = 0.0f;
    float m_fY = 0.0f;
};

}  // namespace GraphicsTestSupport
