#pragma once
// Turns the map's globe from one country's frame to the next, one frame per
// frame time, with a sound at the start and at the stop; at the end the play
// position stands in the country reached.
#include "engine/modifier/Modifier.h"

class SceneMap;

class ModifierGlobeRotate : public ZQ2::Modifier {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    // A negative from is the previous country (or the current one when
    // there is none); a negative to is the current country.
    ModifierGlobeRotate(SceneMap* map, bool forward, int from, int to);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Tick(int elapsedMs) override;

    int GetFrame() const { return m_iFrame; }
    int GetEndFrame() const { return m_iEnd; }

private:
    SceneMap* m_pMap;
    bool m_bForward;
    bool m_bStarted = false;
    int m_iFromCountry;
    int m_iFrame;
    int m_iEnd;
    int m_iFrameTime;
    int m_iCountdown;
};
