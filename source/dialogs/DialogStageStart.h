#pragma once
// The dialog that opens a day: the country and day, the day's introduction,
// its goal and expert goal. The play button, or a click anywhere on it,
// starts the day.
#include <string>

#include "source/dialogs/DialogDelvor.h"

class SceneGame;

class DialogStageStart : public DialogDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int MUSIC_FADE_MS = 200;
    static constexpr int APPEAR_DELAY_MS = 100;
    static constexpr unsigned int RESUME_STREAM_MODE = 306;

    explicit DialogStageStart(ZQ2::AbstractProperty* data);
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    // A release anywhere on the dialog starts the day, as the button does.
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override;

    // Starts the day and fades the dialog out; a second click while it fades
    // changes nothing.
    static void OnDialogClose(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);
    static void OnAppearFinished(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);

    // "<country> Day <n>" of the level, shared with the day-end dialog.
    static std::string GetHeaderText(const SceneGame& level);
    // How both day dialogs come in: the level dimmed behind the dialog, the
    // burst, the pause sound, the music faded out, and appeared called back.
    static void ComeInOverLevel(DialogDelvor& dialog, SceneGame* level, ZQ2::iGuiMethod::Method appeared);
    // The music back at full volume, the resume sound, the sound unmuted and
    // the level's dimming gone: how both day dialogs hand the day back.
    static void RestoreLevelSound(SceneGame* level);
    // Sets the text of a label component; components that are missing or of
    // another kind are skipped.
    static void SetLabelText(ZQ2::Dialog& dialog, const char* component, const std::string& text);

private:
    void FillTexts(const SceneGame& level);

    bool m_bClosing = false;
};
