#pragma once
// The dialog that closes a day: the verdict (expert goal beaten, goal beaten
// or lost), the day's and the campaign's funds and finds, and the way on.
// Continue (or try again) moves the play position and leads to the map, or
// after a country's last day to its closing story; main menu leaves the day.
#include "source/dialogs/DialogDelvor.h"

class SceneGame;

class DialogStageEnd : public DialogDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int MUSIC_FADE_MS = 200;
    static constexpr int APPEAR_DELAY_MS = 100;

    explicit DialogStageEnd(ZQ2::AbstractProperty* data);
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override;

    // Continue or try again. Each of the two ways out acts once: a second
    // click while the dialog fades changes nothing.
    static void OnDialogClose(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);
    static void OnDialogMainMenu(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);
    static void OnAppearFinished(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);

    // The closing story of a country is vignette 2 x country.
    static int GetClosingVignette(int country) { return 2 * country; }

private:
    void FillTexts(const SceneGame& level);
    void ShowVerdict(bool won);
    // Where the campaign goes on after the day: the country's closing story
    // after its last day won, when the player is still to see it, else the map.
    static void EnterNextScene(int country, int day, bool won);

    bool m_bClosing = false;
};
