// The generated pictures as the game loads them from data/, checked for
// what a player would see as a fault in them: a puff cut off by its frame,
// a dirty find hidden under its dirt, a trophy lost against its room, a
// help page that does not show what it explains, a balloon's tool unlike
// the table's, one picture serving several vignette pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceSection.h"
#include "engine/resource/ResourceImage.h"
#include "engine/resource/ResourceManager.h"
#include "tests/source/DataManifest.h"

using namespace ZQ2;

namespace {

class DataPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gametest::EnterDataFolder();
        ResourceManager::CreateInstance();
        gametest::ReadManifest();
    }

    static void TearDownTestSuite() {
        ResourceManager::RemoveInstance();
        gametest::LeaveDataFolder();
    }

    // The loaded picture, or null with a failure that names it.
    static const Image* Picture(const std::string& name, const std::string& section) {
        ResourceSection* owner = ResourceManager::g_Instance->GetSection(section);
        auto* resource = DynamicCast<ResourceImage>(owner ? owner->GetResource(name) : nullptr);
        if (!resource || !resource->EnsureLoaded() || !resource->GetImage()) {
            ADD_FAILURE() << section << "/" << name << " does not load";
            return nullptr;
        }
        const Image* image = resource->GetImage();
        if (!image->GetFrame() || !image->GetFrame()->GetPixelData<uint32_t>(0, 0)) {
            ADD_FAILURE() << section << "/" << name << " has no pixels";
            return nullptr;
        }
        return image;
    }

    // The component's node in a scene's description.
    static PropertyNode* Component(const std::string& scene, const std::string& name) {
        PropertyNode* scenes = DataManager::g_Instance->GetScenes();
        PropertyNode* description = scenes ? scenes->GetNode(scene) : nullptr;
        if (!description || !description->HasProperty("scenecomponents"))
            return nullptr;
        for (const SmartPtr<AbstractProperty>& child : *description->GetVector("scenecomponents")) {
            if (child && child->GetType() == PROPERTY_NODE && child->ToNode()->GetPropString("name") == name)
                return child->ToNode();
        }
        return nullptr;
    }

    static uint32_t Pixel(const ImageFrame* frame, int x, int y) { return *frame->GetPixelData<uint32_t>(x, y); }

    // The largest share of the sprite's opaque pixels that the picture shows
    // unchanged (each channel within a tolerance for the picture's
    // compression) at any one place.
    static double BestMatch(const ImageFrame* picture, const ImageFrame* sprite) {
        std::vector<std::pair<int, int>> opaque;
        for (int y = 0; y < sprite->GetHeight(); ++y)
            for (int x = 0; x < sprite->GetWidth(); ++x)
                if (Alpha(sprite, x, y) == 255)
                    opaque.emplace_back(x, y);
        if (opaque.empty())
            return 0.0;
        const int allowed = static_cast<int>(opaque.size()) / 5;
        int fewest = static_cast<int>(opaque.size());
        for (int top = 0; top + sprite->GetHeight() <= picture->GetHeight(); ++top) {
            for (int left = 0; left + sprite->GetWidth() <= picture->GetWidth(); ++left) {
                int misses = 0;
                for (const auto& [x, y] : opaque) {
                    const uint32_t a = Pixel(sprite, x, y);
                    const uint32_t b = Pixel(picture, left + x, top + y);
                    for (int shift : {16, 8, 0}) {
                        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 28) {
                            ++misses;
                            break;
                        }
                    }
                    if (misses > std::min(allowed, fewest))
                        break;
                }
                fewest = std::min(fewest, misses);
            }
        }
        return 1.0 - static_cast<double>(fewest) / static_cast<double>(opaque.size());
    }
    static int Alpha(const ImageFrame* frame, int x, int y) { return static_cast<int>(Pixel(frame, x, y) >> 24); }

    // Calls visit(x, y) for each pixel of the frame that is more solid than
    // not.
    template <class Visit>
    static void ForEachSolid(const ImageFrame* frame, Visit visit) {
        for (int y = 0; y < frame->GetHeight(); ++y)
            for (int x = 0; x < frame->GetWidth(); ++x)
                if (Alpha(frame, x, y) >= 128)
                    visit(x, y);
    }

};

}  // namespace

// The puffs of dust and smoke and the dirt over a find are drawn in place:
// none reaches the edge of its frame, where it would show cut off square.
TEST_F(DataPictures, EveryPuffAndDirtStaysInsideItsFrames) {
    const char* const puffs[] = {"DUST_SIFT",      "DUST_BRUSH",     "DUST_BOTTLE",    "COOKIE_DUST_CLOUD",
                                 "TOOLMAKER_DUST_CLOUD", "VUVIVEDOD_POOF", "ARTIFACT_DIRTY1", "ARTIFACT_DIRTY2",
                                 "ARTIFACT_DIRTY3"};
    for (const char* name : puffs) {
        const Image* puff = Picture(name, "delvor");
        if (!puff)
            continue;
        for (int f = 0; f < puff->GetFrameCount(); ++f) {
            const ImageFrame* frame = puff->GetFrame(f);
            const int w = frame->GetWidth();
            const int h = frame->GetHeight();
            int touching = 0;
            for (int x = 0; x < w; ++x)
                touching += (Alpha(frame, x, 0) > 0) + (Alpha(frame, x, h - 1) > 0);
            for (int y = 0; y < h; ++y)
                touching += (Alpha(frame, 0, y) > 0) + (Alpha(frame, w - 1, y) > 0);
            EXPECT_EQ(touching, 0) << name << ", frame " << f << ": pixels on the frame's edge";
        }
    }
}

// The dirt over a find is drawn in the find's own frame and leaves most of
// every find of every country showing, so that a dirty find still looks
// like one.
TEST_F(DataPictures, ADirtyFindStillShowsMostOfItself) {
    std::vector<const ImageFrame*> dirt;
    for (int n = 1; n <= 3; ++n) {
        if (const Image* picture = Picture("ARTIFACT_DIRTY" + std::to_string(n), "delvor"))
            dirt.push_back(picture->GetFrame());
    }
    ASSERT_EQ(dirt.size(), 3u);
    int finds = 0;
    for (const char* country : {"greece", "egypt", "siam", "tahiti", "usa", "peru", "atlantis"}) {
        const std::string sectionName = std::string("level_") + country;
        ResourceSection* section = ResourceManager::g_Instance->GetSection(sectionName);
        ASSERT_NE(section, nullptr) << sectionName;
        for (const auto& entry : section->GetResources()) {
            const std::string& name = entry.first;
            if (name.rfind("ARTIFACT_", 0) != 0)
                continue;
            const Image* find = Picture(name, sectionName);
            if (!find)
                continue;
            ++finds;
            const ImageFrame* look = find->GetFrame();
            for (size_t d = 0; d < dirt.size(); ++d) {
                ASSERT_EQ(dirt[d]->GetWidth(), look->GetWidth()) << name;
                ASSERT_EQ(dirt[d]->GetHeight(), look->GetHeight()) << name;
                int body = 0;
                int hidden = 0;
                ForEachSolid(look, [&](int x, int y) {
                    ++body;
                    hidden += Alpha(dirt[d], x, y) >= 128 ? 1 : 0;
                });
                ASSERT_GT(body, 0) << name;
                EXPECT_LE(hidden * 2, body) << name << " under ARTIFACT_DIRTY" << d + 1 << ": " << hidden << " of "
                                            << body << " pixels hidden";
            }
        }
    }
    EXPECT_GT(finds, 100);
}

// Each trophy of the room, whether still a shadow or earned, shows its
// whole shape against the wall behind it: an earned trophy's dark plinth
// does not melt into the wall, which made it look far smaller than its
// shadow.
TEST_F(DataPictures, EveryTrophyShowsItsWholeShapeInTheRoom) {
    const Image* room = Picture("TROPHY_ROOM_BACKGROUND", "trophy_room");
    ASSERT_NE(room, nullptr);
    const ImageFrame* wall = room->GetFrame();
    // How far a frame drawn at (left, top) stands out from the wall at a pixel.
    auto standsOut = [&](const ImageFrame* frame, int left, int top, int x, int y) {
        const uint32_t over = Pixel(frame, x, y);
        const uint32_t under = Pixel(wall, left + x, top + y);
        const int alpha = static_cast<int>(over >> 24);
        int most = 0;
        for (int shift : {16, 8, 0}) {
            const int a = static_cast<int>((over >> shift) & 0xFF);
            const int b = static_cast<int>((under >> shift) & 0xFF);
            most = std::max(most, std::abs((a - b) * alpha / 255));
        }
        return most;
    };
    for (int n = 1; n <= 12; ++n) {
        const std::string name = "TROPHY_" + std::to_string(n);
        PropertyNode* node = Component("SCENE_TROPHY", name);
        ASSERT_NE(node, nullptr) << name;
        const Image* trophy = Picture(node->GetPropString("image"), node->GetPropString("section"));
        ASSERT_NE(trophy, nullptr) << name;
        ASSERT_EQ(trophy->GetFrameCount(), 4) << name;
        const int left = node->GetValue("x")->ToInt();
        const int top = node->GetValue("y")->ToInt();
        const ImageFrame* shadow = trophy->GetFrame(0);
        const ImageFrame* earned = trophy->GetFrame(2);
        int shape = 0;
        int shadowShows = 0;
        int earnedShows = 0;
        ForEachSolid(shadow, [&](int x, int y) {
            ++shape;
            shadowShows += standsOut(shadow, left, top, x, y) >= 32 ? 1 : 0;
            earnedShows += standsOut(earned, left, top, x, y) >= 32 ? 1 : 0;
        });
        ASSERT_GT(shape, 0) << name;
        EXPECT_GE(shadowShows * 10, shape * 9) << name << ": " << shadowShows << " of " << shape << " pixels of the shadow show";
        EXPECT_GE(earnedShows * 10, shape * 9) << name << ": " << earnedShows << " of " << shape << " pixels of the trophy show";
    }
}

// Each help page shows the game's own picture of what it explains, not
// just a backdrop: the survey flag, a digger at work, a hungry digger's
// sandwich, the sifter and the brush Vuru asks for.
TEST_F(DataPictures, EveryHelpPageShowsWhatItExplains) {
    struct Page {
        const char* picture;
        const char* sprite;
        int frame;
    };
    const Page pages[] = {{"HELP_SCREEN1", "HOLES_SURVEY", 1},
                          {"HELP_SCREEN2", "DIGGER_MALE1_DIG", 1},
                          {"HELP_SCREEN3", "REQ_SANDWICH", 0},
                          {"HELP_SCREEN4", "REQ_SIFTER", 0},
                          {"HELP_SCREEN4", "REQ_BRUSH", 0}};
    for (const Page& page : pages) {
        const Image* picture = Picture(page.picture, "help");
        const Image* sprite = Picture(page.sprite, "delvor");
        if (!picture || !sprite)
            continue;
        ASSERT_LT(page.frame, sprite->GetFrameCount()) << page.sprite;
        EXPECT_GE(BestMatch(picture->GetFrame(), sprite->GetFrame(page.frame)), 0.8)
            << page.picture << " does not show " << page.sprite;
    }
}

// The brush Vuru asks for in her balloon is the brush of the tool table,
// stroke for stroke: the player looks for the one on the other.
TEST_F(DataPictures, TheBalloonsBrushIsTheTableBrush) {
    const Image* asked = Picture("REQ_BRUSH", "delvor");
    const Image* table = Picture("OBJ_BRUSH", "delvor");
    if (!asked || !table)
        return;
    EXPECT_GE(BestMatch(asked->GetFrame(), table->GetFrame()), 0.95);
}

namespace {

// Where a picture's drawing has its edges: the 4 x 4 blocks in which the
// brightness steps by more than a flat colour's shading.
std::set<std::pair<int, int>> EdgeBlocks(const ImageFrame* frame) {
    auto light = [frame](int x, int y) {
        const uint32_t p = *frame->GetPixelData<uint32_t>(x, y);
        return (2 * static_cast<int>((p >> 16) & 0xFF) + 5 * static_cast<int>((p >> 8) & 0xFF) +
                static_cast<int>(p & 0xFF)) / 8;
    };
    std::set<std::pair<int, int>> blocks;
    for (int y = 0; y + 1 < frame->GetHeight(); ++y) {
        for (int x = 0; x + 1 < frame->GetWidth(); ++x) {
            const int here = light(x, y);
            if (std::abs(light(x + 1, y) - here) + std::abs(light(x, y + 1) - here) > 40)
                blocks.emplace(x / 4, y / 4);
        }
    }
    return blocks;
}

}  // namespace

// Every page of every vignette has a picture of its own: no two pages share
// a drawing, whatever their colours (the same crate once served three). A
// page that two vignettes tell, its text the same, is one page.
TEST_F(DataPictures, EveryVignettePageHasAPictureOfItsOwn) {
    struct Page {
        std::string name;
        std::set<std::pair<int, int>> edges;
        std::string text;
    };
    std::vector<Page> pages;
    for (const auto& entry : *DataManager::g_Instance->GetScenes()) {
        PropertyNode* story = entry->ToNode();
        if (!story || story->GetTypeName() != "SceneStory")
            continue;
        for (int page = 1;; ++page) {
            PropertyNode* node = Component(story->GetName(), "SCENE_PAGE_" + std::to_string(page));
            if (!node)
                break;
            std::string text;
            const Image* picture = nullptr;
            for (const SmartPtr<AbstractProperty>& child : *node->GetVector("children")) {
                PropertyNode* piece = child ? child->ToNode() : nullptr;
                if (piece && piece->GetPropString("name") == "TEXT")
                    text = BasicProperties::GetString(piece->GetPropString("textid"));
                if (piece && piece->GetPropString("name") == "PICTURE")
                    picture = Picture(piece->GetPropString("image"), piece->GetPropString("section"));
            }
            if (picture)
                pages.push_back({story->GetName() + " page " + std::to_string(page), EdgeBlocks(picture->GetFrame()),
                                 text});
        }
    }
    EXPECT_GE(pages.size(), 34u);
    for (size_t a = 0; a < pages.size(); ++a) {
        for (size_t b = a + 1; b < pages.size(); ++b) {
            if (!pages[a].text.empty() && pages[a].text == pages[b].text)
                continue;
            const auto& one = pages[a].edges;
            const auto& other = pages[b].edges;
            size_t shared = 0;
            for (const auto& block : one)
                shared += other.count(block);
            const size_t either = one.size() + other.size() - shared;
            ASSERT_GT(either, 0u) << pages[a].name;
            EXPECT_GE(static_cast<double>(either - shared) / static_cast<double>(either), 0.25)
                << pages[a].name << " and " << pages[b].name << " show the same drawing";
        }
    }
}
