#pragma once
// Moves the map's day circle: after a pause the circle fades out where it
// stands, the day changes, and it fades in around the new day.
#include "engine/modifier/Modifier.h"

class SceneMap;

class ModifierFadeCircle : public ZQ2::Modifier {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    // A day below 1 is the country's last open day. Without fadeIn the
    // circle is not faded out first (it is hidden already).
    ModifierFadeCircle(SceneMap* map, int day, bool fadeIn);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Tick(int elapsedMs) override;

private:
    void ChangeDay();
    void SetCircleAlpha(int alpha);

    SceneMap* m_pMap;
    int m_iDay;
    bool m_bFadeOut;
    bool m_bChanged = false;
    int m_iElapsed = 0;
    int m_iDelay;
    int m_iFade;
};
