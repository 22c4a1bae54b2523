// The generated pictures as the game loads them from data/, checked for
// what a player would see as a fault in them: a puff cut off by its frame,
// a dirty find hidden under its dirt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceSection.h"
#include "engine/resource/ResourceImage.h"
#include "engine/resource/ResourceManager.h"
#include "tests/source/main/GameDataNames.h"

using namespace ZQ2;

namespace {

class DataPictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char folder[4096] = {};
        s_strPreviousFolder = getcwd(folder, sizeof folder) ? folder : "";
        ASSERT_EQ(chdir(DELVOR_GAME_DATA_DIR), 0) << DELVOR_GAME_DATA_DIR;
        FileArchive::CreateInstance("", ARCHIVE_FILE);
        BasicProperties::CreateInstance();
        DataManager::CreateInstance();
        ResourceManager::CreateInstance();
        SmartPtr<PropertyStore> manifest(new PropertyStore(gamedata::kManifest));
        manifest->SetArchiveType(ARCHIVE_FILE);
        ASSERT_TRUE(manifest->Load());
        for (const SmartPtr<AbstractProperty>& command : *manifest->GetVector("commands")) {
            PropertyNode* node = command->ToNode();
            const std::string name = node->GetPropString("name");
            if (name != "datamanager" && name != "resourcemanager")
                continue;
            for (const SmartPtr<AbstractProperty>& file : *node->GetVector("files")) {
                const std::string path = file->ToNode()->GetPropString("file");
                if (name == "datamanager")
                    DataManager::g_Instance->AddFile(path);
                else
                    ResourceManager::g_Instance->AddFile(path);
            }
        }
        DataManager::g_Instance->Reload();
        ResourceManager::g_Instance->ParseResourceFiles();
    }

    static void TearDownTestSuite() {
        ResourceManager::RemoveInstance();
        DataManager::ReleaseInstance();
        BasicProperties::ReleaseInstance();
        FileArchive::ReleaseInstance();
        if (!s_strPreviousFolder.empty()) {
            EXPECT_EQ(chdir(s_strPreviousFolder.c_str()), 0);
        }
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

    static uint32_t Pixel(const ImageFrame* frame, int x, int y) { return *frame->GetPixelData<uint32_t>(x, y); }
    static int Alpha(const ImageFrame* frame, int x, int y) { return static_cast<int>(Pixel(frame, x, y) >> 24); }

    static inline std::string s_strPreviousFolder;
};

}  // namespace

// The puffs of dust and smoke play their frames in place: none reaches the
// edge of its frame, where it would show cut off square.
TEST_F(DataPictures, EveryPuffStaysInsideItsFrames) {
    const char* const puffs[] = {"DUST_SIFT",           "DUST_BRUSH",           "DUST_BOTTLE",
                                 "COOKIE_DUST_CLOUD",   "TOOLMAKER_DUST_CLOUD", "VUVIVEDOD_POOF"};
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
                for (int y = 0; y < look->GetHeight(); ++y) {
                    for (int x = 0; x < look->GetWidth(); ++x) {
                        if (Alpha(look, x, y) < 128)
                            continue;
                        ++body;
                        hidden += Alpha(dirt[d], x, y) >= 128 ? 1 : 0;
                    }
                }
                ASSERT_GT(body, 0) << name;
                EXPECT_LE(hidden * 2, body) << name << " under ARTIFACT_DIRTY" << d + 1 << ": " << hidden << " of "
                                            << body << " pixels hidden";
            }
        }
    }
    EXPECT_GT(finds, 100);
}
