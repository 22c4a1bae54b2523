#pragma once
// Stand-in for the card minigame at the end of a day, until it is built: it
// fades in, and a click on it (its button or anywhere) fades it out, after
// which the level goes on as the minigame's close would have it.
#include "source/dialogs/DialogDelvor.h"

class DialogLevelStandIn : public DialogDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_MiniGameInitializer;

    explicit DialogLevelStandIn(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override;

private:
    static ZQ2::BaseObject* OnMiniGameData(ZQ2::AbstractProperty* data);
    static void OnMiniGameClosed(ZQ2::BaseObject*, ZQ2::BaseObject*);
    static void OnButton(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);
    void Close();

    bool m_bClosing = false;
};
