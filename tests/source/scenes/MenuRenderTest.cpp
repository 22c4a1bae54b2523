// The main menu and its player dialogs drawn from data/ on Mesa through
// SDL's offscreen driver, each compared with a committed reference picture.
// Run with DELVOR_UPDATE_REFERENCE=1 to write the references anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/SettingsManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskmanagerTimed.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/PropertyNode.h"
#include "engine/math/Region_t.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/InputHandler.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogDelvor.h"
#include "source/dialogs/DialogHighScore.h"
#include "source/dialogs/DialogPlayerSelect.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/main/DelvorScoreEntry.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/DelvorUpgrade.h"
#include "source/scenes/SceneSelection.h"
#include "tests/ReferenceImage.h"
#include "tests/source/scenes/DataSceneFixture.h"
#include "tests/engine/io/SaveFolder.h"

using namespace ZQ2;

namespace {

// Two helpers sit on top of DataSceneFixture. EnterMenu builds and enters the selection scene, and
// Open brings one of its dialogs up. Each test then either compares the frame on screen with a
// reference picture or measures node boxes and read-back pixels.
class MenuRender : public DataSceneFixture {
protected:
    // The menu entered, with its shimmer and sparkles held still.
    SceneSelection* EnterMenu() {
        SceneManager* scenes = SceneManager::g_Instance;
        // DynamicCast yields null when the created scene is not a SceneSelection. EXPECT_NE is
        // used with a manual return because an ASSERT cannot return a value from a non-void
        // helper, so every caller checks the result with ASSERT_NE itself.
        auto* menu = DynamicCast<SceneSelection>(scenes->CreateScene("SCENE_SELECTION"));
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return nullptr;
        scenes->EnterScene("SCENE_SELECTION");
        for (int i = 0; i < 3; ++i)
            Frame();
        // The shimmer and sparkles are stopped after the scene has run its first frames, so every
        // later frame holds them still and the pictures do not vary between runs.
        menu->StartShimmer(false);
        menu->StartSparkle(false);
        return menu;
    }

    // Frames until the dialog's fade-in has ended and it takes input.
    void Open(SceneSelection* menu, const char* name) {
        auto* dialog = DynamicCast<DialogDelvor>(menu->ConstructDialog(name));
        // A fatal assertion in a void helper only leaves the helper, so a test calling Open keeps
        // running after this failure.
        ASSERT_NE(dialog, nullptr) << name;
        menu->ActivateDialog(dialog);
        // The show animation draws from the cached picture until it ends.
        for (int i = 0; i < 100000 && dialog->IsUseBufferImage(); ++i)
            Frame();
        // One frame more, so that the picture read afterwards is drawn from the live nodes rather
        // than the cached one.
        Frame();
    }

};

}  // namespace

TEST_F(MenuRender, TheMainMenu) {
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    // This frame is the first one drawn after EnterMenu stopped the animations, so the compared
    // picture holds no moving parts.
    Frame();
    Compare("main_menu.png");
}

// The logo's shimmer lights the title's letters and nothing between them:
// every pixel that a shimmer frame changes lies on (or at the rim of) a
// letter of the backdrop's gold title. The first frame, which both layers
// show through the menu's first pause, lights nothing.
TEST_F(MenuRender, TheLogoShimmerLightsOnlyTheLetters) {
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    GameNode* logo = menu->GetComponent("LOGO_MM");
    ASSERT_NE(logo, nullptr);
    // Only the logo's Sprite children are collected, and the test insists on exactly two of them.
    std::vector<Sprite*> layers;
    for (GameNode* child = logo->GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* layer = DynamicCast<Sprite>(child))
            layers.push_back(layer);
    ASSERT_EQ(layers.size(), 2u);
    // Both shimmer layers and every sparkle are hidden, so the read-back below is the backdrop
    // alone.
    for (Sprite* layer : layers)
        layer->SetVisible(false);
    for (int i = 0; i < SceneSelection::SPARKLE_COUNT; ++i)
        menu->GetSparkle(i)->SetVisible(false);
    Frame();
    const std::vector<uint32_t> backdrop = reference_image::ReadBack(kWidth, kHeight);
    // A pixel counts as gold when its channel at bit 16 is at least 140 and exceeds the channel at
    // bit 0 by 80 or more. For example, 200 and 100 qualify, while 200 and 150 fail. Points
    // outside the frame are never gold.
    auto gold = [&](int x, int y) {
        if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
            return false;
        const uint32_t c = backdrop[static_cast<size_t>(y) * kWidth + x];
        const int r = reference_image::Channel(c, 16);
        return r >= 140 && r - reference_image::Channel(c, 0) >= 80;
    };
    // The 3×3 neighbourhood lets a changed pixel on the rim of a letter count as on the letter.
    auto nearLetter = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (gold(x + dx, y + dy))
                    return true;
        return false;
    };
    int lit = 0;
    // Each layer is shown alone and stepped through every frame of its image, so a stray pixel can
    // be traced to one layer and one frame.
    for (size_t n = 0; n < layers.size(); ++n) {
        Sprite* layer = layers[n];
        ASSERT_NE(layer->GetImage(), nullptr);
        layer->SetVisible(true);
        for (int frame = 0; frame < layer->GetImage()->GetFrameCount(); ++frame) {
            layer->SetCurrentFrame(frame);
            Frame();
            const std::vector<uint32_t> shown = reference_image::ReadBack(kWidth, kHeight);
            int changed = 0;
            int outside = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    const size_t i = static_cast<size_t>(y) * kWidth + x;
                    // Differences of 4 or less are treated as unchanged.
                    if (reference_image::Distance(shown[i], backdrop[i]) <= 4)
                        continue;
                    ++changed;
                    outside += nearLetter(x, y) ? 0 : 1;
                }
            }
            if (outside) { reference_image::WritePng("/tmp/artpeek/dbg_shown.png", kWidth, kHeight, shown); reference_image::WritePng("/tmp/artpeek/dbg_back.png", kWidth, kHeight, backdrop); }
            EXPECT_EQ(outside, 0) << "layer " << n + 1 << ", frame " << frame;
            // Frame 0 is the resting frame, so it must change no pixel at all.
            if (frame == 0) {
                EXPECT_EQ(changed, 0) << "layer " << n + 1 << " at rest";
            }
            lit += changed;
        }
        layer->SetVisible(false);
    }
    // Without this lower bound, a shimmer that drew nothing would pass the outside check with zero
    // stray pixels.
    EXPECT_GT(lit, 1000) << "the shimmer lights the letters";
}

TEST_F(MenuRender, ThePlayerSelection) {
    // The player is added before the menu is entered, so the selection dialog has a filled row to
    // draw.
    PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Bob"));
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    Open(menu, "DIALOG_PLAYERSELECT");
    Compare("dialog_playerselect.png");
}

// Each name sits in the middle of its row, however long it is.
TEST_F(MenuRender, ThePlayerNamesSitInTheMiddleOfTheirRows) {
    // A very short and a long name check centring across lengths.
    PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Bo"));
    PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Maximilian"));
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    Open(menu, "DIALOG_PLAYERSELECT");
    auto* dialog = DynamicCast<DialogPlayerSelect>(menu->GetDialog("DIALOG_PLAYERSELECT"));
    ASSERT_NE(dialog, nullptr);
    for (int row = 0; row < 2; ++row) {
        const Region_t<float> name = dialog->GetRowLabel(row)->CalculateBoundingBox(false, true, nullptr);
        const Region_t<float> box = dialog->GetRowButton(row)->CalculateBoundingBox(false, true, nullptr);
        SCOPED_TRACE(dialog->GetRowLabel(row)->GetText());
        // Comparing minX+maxX sums compares twice the centres. The 2.0 tolerance lets the centres
        // differ by at most one pixel; for example, a name spanning 40..60 in a row spanning
        // 0..100 gives 100 on both sides.
        EXPECT_NEAR(name.minX + name.maxX, box.minX + box.maxX, 2.0f);
        EXPECT_GE(name.minY, box.minY);
        EXPECT_LE(name.maxY, box.maxY);
    }
}

// Below the name rows the dialog's buttons keep clear of the rows and of
// one another: none nearly touches another.
TEST_F(MenuRender, ThePlayerDialogsButtonsStandApart) {
    constexpr float kSpacing = 10.0f;
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    Open(menu, "DIALOG_PLAYERSELECT");
    auto* dialog = DynamicCast<DialogPlayerSelect>(menu->GetDialog("DIALOG_PLAYERSELECT"));
    ASSERT_NE(dialog, nullptr);
    // The first three entries are the buttons, followed by ROW_COUNT row boxes.
    std::vector<std::pair<std::string, Region_t<float>>> boxes;
    for (const char* name : {"BUTTON_ADD", "BUTTON_REMOVE", "BUTTON_OK"}) {
        GameNode* button = dialog->GetComponent(name);
        ASSERT_NE(button, nullptr) << name;
        boxes.emplace_back(name, button->CalculateBoundingBox(false, true, nullptr));
    }
    const size_t buttons = boxes.size();
    for (int row = 0; row < DialogPlayerSelect::ROW_COUNT; ++row)
        boxes.emplace_back("row " + std::to_string(row + 1),
                           dialog->GetRowButton(row)->CalculateBoundingBox(false, true, nullptr));
    // Only buttons lead a pair. Each button is checked against the later buttons and every row,
    // while rows are never checked against each other.
    for (size_t a = 0; a < buttons; ++a) {
        for (size_t b = a + 1; b < boxes.size(); ++b) {
            const Region_t<float>& one = boxes[a].second;
            const Region_t<float>& other = boxes[b].second;
            // The gap is the largest of the four edge separations. It is positive when the boxes
            // are apart along some axis and negative when they overlap. For example, one.maxX 100
            // and other.minX 115 give 15, which passes the 10 spacing.
            const float gap = std::max(std::max(other.minX - one.maxX, one.minX - other.maxX),
                                       std::max(other.minY - one.maxY, one.minY - other.maxY));
            EXPECT_GE(gap, kSpacing) << boxes[a].first << " and " << boxes[b].first;
        }
    }
}

TEST_F(MenuRender, TheNameInput) {
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    Open(menu, "DIALOG_NEWPLAYER");
    // The caret held in its shown phase, whatever time the frames took.
    auto* input = DynamicCast<LabelInput>(menu->GetDialog("DIALOG_NEWPLAYER")->GetComponent("INPUT_NAME"));
    ASSERT_NE(input, nullptr);
    input->SetBlinkDuration(1 << 30, 1);
    // Focus makes the field draw its caret.
    input->SetFocus(true);
    Frame();
    Compare("dialog_newplayer.png");
}

// The name field shows its text in the middle of its row's height and,
// while it takes the keys, a caret just after the text over its whole
// height. Each is found as what changes when it alone is hidden.
TEST_F(MenuRender, TheNameFieldCentresItsTextWithACaretAfterIt) {
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    Open(menu, "DIALOG_NEWPLAYER");
    Dialog* dialog = menu->GetDialog("DIALOG_NEWPLAYER");
    ASSERT_NE(dialog, nullptr);
    auto* input = DynamicCast<LabelInput>(dialog->GetComponent("INPUT_NAME"));
    GameNode* row = dialog->GetComponent("NAME_FIELD");
    ASSERT_NE(input, nullptr);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(input->GetLabel(), nullptr);
    // A fixed text gives the label something to measure.
    input->ChangeInputText("Cat", true);
    input->SetBlinkDuration(1 << 30, 1);
    input->SetFocus(true);
    // Three captures follow: the text with the caret, the caret alone after the label is hidden,
    // and neither after focus is dropped. Differencing neighbouring captures isolates each part.
    Frame();
    const std::vector<uint32_t> shown = reference_image::ReadBack(kWidth, kHeight);
    input->GetLabel()->SetVisible(false);
    Frame();
    const std::vector<uint32_t> caretOnly = reference_image::ReadBack(kWidth, kHeight);
    input->SetFocus(false);
    Frame();
    const std::vector<uint32_t> neither = reference_image::ReadBack(kWidth, kHeight);

    const Region_t<float> field = row->CalculateBoundingBox(false, true, nullptr);
    struct Box {
        // The box starts inverted, so a right edge still at -1 afterwards means no pixel changed.
        int left = kWidth, top = kHeight, right = -1, bottom = -1;
    };
    auto changed = [&](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        Box box;
        // Only pixels inside the name field's box are scanned; its float edges are truncated to
        // whole pixels.
        for (int y = static_cast<int>(field.minY); y < static_cast<int>(field.maxY); ++y) {
            for (int x = static_cast<int>(field.minX); x < static_cast<int>(field.maxX); ++x) {
                const size_t i = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
                if (reference_image::Distance(a[i], b[i]) <= 24)
                    continue;
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
        return box;
    };
    // The text is what disappears when the label is hidden, and the caret is what disappears when
    // focus is lost.
    const Box text = changed(shown, caretOnly);
    const Box caret = changed(caretOnly, neither);
    ASSERT_GE(text.right, 0) << "the name does not show";
    const float rowMiddle = (field.minY + field.maxY) / 2.0f;
    // The bottom edge is the last changed row, so +1 gives the span's true end. For example, rows
    // 10..19 give a middle of 15.
    const float textMiddle = static_cast<float>(text.top + text.bottom + 1) / 2.0f;
    EXPECT_NEAR(textMiddle, rowMiddle, 1.5f) << "the name's letters run from y " << text.top << " to " << text.bottom
                                             << " in a row from " << field.minY << " to " << field.maxY;
    ASSERT_GE(caret.right, 0) << "no caret shows";
    EXPECT_LE(caret.top, text.top);
    EXPECT_GE(caret.bottom, text.bottom);
    // The caret must stay at least 2 pixels inside the row's top and 3 pixels inside its bottom.
    EXPECT_GE(static_cast<float>(caret.top), field.minY + 2.0f);
    EXPECT_LE(static_cast<float>(caret.bottom), field.maxY - 3.0f);
    // The caret starts right of the last text pixel, at most 4 pixels on.
    EXPECT_GT(caret.left, text.right) << "the caret stands in the name";
    EXPECT_LE(caret.left, text.right + 4) << "the caret stands away from the name";
    // The inclusive span of 3 allows a caret of at most 4 pixels wide.
    EXPECT_LE(caret.right - caret.left, 3);
}

TEST_F(MenuRender, TheHighScores) {
    auto* table = DialogHighScore::GetHighScoreTable(DEFAULT_HIGHSCORE_TABLE);
    ASSERT_NE(table, nullptr);
    // The scores go into the table before the menu is entered, so the dialog lists them when it
    // opens.
    table->AddScore(new DelvorScoreEntry("Ann", 12500, "Egypt 3"));
    table->AddScore(new DelvorScoreEntry("Bob", 8100, "Greece 10"));
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    Open(menu, "DIALOG_HIGHSCORES");
    Compare("dialog_highscores.png");
}

// The shop of Greece's second day over the menu, its three offers from the
// game's own upgrade list.
TEST_F(MenuRender, TheUpgradeShop) {
    // The game's upgrade list is read from the file archive, and each child node is built by the
    // object factory into the master list.
    SmartPtr<PropertyStore> list(new PropertyStore("properties/upgrades.xml"));
    list->SetArchiveType(ARCHIVE_FILE);
    ASSERT_TRUE(list->Load());
    for (const auto& child : *list->GetNode("upgrades")) {
        const SmartPtr<BaseObject> object(ObjectFactory::Instance()->CreateObject(child.Get()));
        DVUpgradeHandler::g_Instance->AddUpgradeToMasterList(DynamicCast<DelvorUpgrade>(object.Get()));
    }
    // Country 1 with day 2 is set before opening, so the shop chooses its offers for that day.
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 2;
    SceneSelection* menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    Open(menu, "DIALOG_UPGRADE");
    // The day is set back to 1 only after the dialog has opened, so the offers checked below are
    // those chosen for day 2.
    DelvorMain::m_nCurDay = 1;
    auto* shop = DynamicCast<DialogUpgrade>(menu->GetDialog("DIALOG_UPGRADE"));
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->GetOffers().size(), 3);
    Compare("dialog_upgrade.png");
}
