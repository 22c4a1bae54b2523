// The ancient map: the pieces found before, the new piece fading in, the
// country's text, and the way on once the whole showing is over.
#include "source/scenes/SceneAncientMap.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "tests/source/scenes/FrontSceneSupport.h"

using namespace ZQ2;

namespace {

// Three timings are given: a delay of 100, a piece fade of 200 and a word pause of 150. There is a
// "Piece k" text per country and a map scene holding six hidden 50×50 pieces, a hidden label and a
// continue button. SCENE_MAP and STORY7_1A are defined as plain scenes to continue into.
std::string MapData() {
    std::string xml = "<Integer id=\"TIME_ANCIENT_MAP_DELAY\" value=\"100\"/>"
                      "<Integer id=\"TIME_ANCIENT_MAP_FADE_PIECE\" value=\"200\"/>"
                      "<Integer id=\"TIME_ANCIENT_MAP_WORD_PAUSE\" value=\"150\"/>";
    for (int k = 1; k <= 6; ++k)
        xml += "<String id=\"TEXT_ANCIENT_MAP_" + std::to_string(k) + "\" value=\"Piece " + std::to_string(k) + "\"/>";
    xml += "<Node id=\"scenes\"><SceneAncientMap id=\"SCENE_ANCIENT_MAP\"><Vector id=\"scenecomponents\">";
    for (int k = 1; k <= 6; ++k)
        xml += "<Sprite name=\"MAP_PIECE_" + std::to_string(k) + "\" width=\"50\" height=\"50\" visible=\"false\"/>";
    xml += "<Label name=\"LABEL_TEXT\" width=\"300\" height=\"30\" visible=\"false\"/>"
           "<Button name=\"BUTTON_CONTINUE\" x=\"300\" y=\"500\" width=\"80\" height=\"30\"/>"
           "</Vector></SceneAncientMap>"
           "<SceneDelvor id=\"SCENE_MAP\"/><SceneDelvor id=\"STORY7_1A\"/></Node>";
    return xml;
}

class AncientMap : public ::testing::Test {
protected:
    AncientMap() : m_Front(MapData()) {}
    // Any earlier map scene is removed first, so each showing starts anew with the given previous
    // country.
    SceneAncientMap* Show(int country) {
        DelvorMain::m_nPrevCountry = country;
        if (SceneManager::g_Instance->GetScene("SCENE_ANCIENT_MAP"))
            SceneManager::g_Instance->RemoveScene("SCENE_ANCIENT_MAP");
        return m_Front.Enter<SceneAncientMap>("SCENE_ANCIENT_MAP");
    }
    // GetComponent is assumed to find the named node.
    static bool Shown(SceneAncientMap* map, const char* name) { return map->GetComponent(name)->IsVisible(); }

    gametest::FrontWorld m_Front;
};

}  // namespace

TEST_F(AncientMap, EarlierPiecesShowAtOnceTheNewOneFadesInThenTextThenTheWayOn) {
    // The countries cover the first, a middle and the sixth piece.
    for (const int country : {1, 4, 6}) {
        SceneAncientMap* map = Show(country);
        ASSERT_NE(map, nullptr);
        for (int k = 1; k <= 6; ++k) {
            // Pieces up to the country show; earlier ones are already fully opaque, and the new
            // one starts at alpha 0.
            EXPECT_EQ(map->GetPiece(k)->IsVisible(), k <= country) << country << "/" << k;
            if (k < country) {
                EXPECT_EQ(map->GetPiece(k)->GetAlpha(), 255) << country << "/" << k;
            }
        }
        EXPECT_EQ(map->GetPiece(country)->GetAlpha(), 0) << country;
        EXPECT_FALSE(Shown(map, "LABEL_TEXT"));
        EXPECT_FALSE(Shown(map, "BUTTON_CONTINUE")) << "the showing cannot be cut short";

        // The 800 bound leaves room for the 100 delay plus the 200 fade before the text phase.
        ASSERT_TRUE(m_Front.RunUntil([&] { return map->GetPhase() == 2; }, 800)) << country;
        EXPECT_EQ(map->GetPiece(country)->GetAlpha(), 255);
        EXPECT_TRUE(Shown(map, "LABEL_TEXT"));
        EXPECT_EQ(DynamicCast<Label>(map->GetComponent("LABEL_TEXT"))->GetText(), "Piece " + std::to_string(country));
        EXPECT_FALSE(Shown(map, "BUTTON_CONTINUE"));
        // The word pause of 150 fits well within this 400 bound.
        ASSERT_TRUE(m_Front.RunUntil([&] { return map->IsRevealed(); }, 400)) << country;
        EXPECT_TRUE(Shown(map, "BUTTON_CONTINUE"));
        EXPECT_TRUE(Shown(map, "LABEL_TEXT"));
    }
}

TEST_F(AncientMap, ContinueLeadsToTheMapOrAfterTheSixthCountryToAtlantisStory) {
    SceneAncientMap* map = Show(3);
    // The click is made while the showing may still run. For country 3 it leads to the map.
    SceneAncientMap::OnContinueClick(map, nullptr);
    EXPECT_EQ(DelvorMain::m_strCurScene, "SCENE_MAP");

    map = Show(6);
    // STORY7_1A is defined in the data but not yet created, so the click must build it.
    ASSERT_EQ(SceneManager::g_Instance->GetScene("STORY7_1A"), nullptr);
    SceneAncientMap::OnContinueClick(map, nullptr);
    EXPECT_NE(SceneManager::g_Instance->GetScene("STORY7_1A"), nullptr) << "made when missing";
    EXPECT_EQ(DelvorMain::m_strCurScene, "STORY7_1A");
}
