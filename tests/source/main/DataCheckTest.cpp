// The data check: loads the game's data folder the way the game does (the
// manifest's data files and resource lists) and fails on any name of
// GameDataNames.h that is missing or malformed, on any resource that does not
// load, on any reference of a description that does not resolve, and on a
// text that its font or its dialog cannot show, a button whose label comes
// near the sides of its face, two buttons of a dialog that nearly touch, or
// a column of the high-score table without a heading.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "aulos/ausnd.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8Iterator.h"
#include "engine/core/UTF8String.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/StandInObject.h"
#include "engine/math/Rectangle_t.h"
#include "engine/math/Region_t.h"
#include "engine/resource/ResourceFont.h"
#include "engine/resource/ResourceImage.h"
#include "engine/resource/ResourceManager.h"
#include "engine/resource/ResourceSound.h"
#include "engine/resource/ResourceStream.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneTransition.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundStream.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Slider.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogSettings.h"
#include "source/dialogs/DialogUpgrade.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/DelvorUpgrade.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneStory.h"
#include "source/utils/TextFormat.h"
#include "tests/source/DataManifest.h"
#include "tests/source/DecodedSound.h"
#include "tests/source/main/GameDataNames.h"

using namespace ZQ2;

namespace {

using NodeVisitor = std::function<void(PropertyNode*, const std::string& where)>;

SmartPtr<PropertyStore> LoadStore(const std::string& file) {
    SmartPtr<PropertyStore> store(new PropertyStore(file));
    store->SetArchiveType(ARCHIVE_FILE);
    return store->Load() ? store : SmartPtr<PropertyStore>();
}

// Every node of the tree, with a path for messages.
void VisitNodes(AbstractProperty* property, const std::string& where, const NodeVisitor& visit) {
    if (!property)
        return;
    if (property->GetType() == PROPERTY_VECTOR) {
        int index = 0;
        for (const SmartPtr<AbstractProperty>& child : *property->ToVector())
            VisitNodes(child.Get(), where + "[" + std::to_string(index++) + "]", visit);
        return;
    }
    if (property->GetType() != PROPERTY_NODE)
        return;
    PropertyNode* node = property->ToNode();
    const std::string here = where + "/" + node->GetTypeName() + "(" +
                             (node->HasProperty("name") ? node->GetPropString("name") : node->GetName()) + ")";
    visit(node, here);
    for (const SmartPtr<AbstractProperty>& child : *node)
        VisitNodes(child.Get(), here, visit);
}

// The node of a description's component vector that has the name.
// The level scenes of the game's scene descriptions.
std::vector<PropertyNode*> LevelScenes() {
    std::vector<PropertyNode*> levels;
    PropertyNode* scenes = DataManager::g_Instance->GetScenes();
    if (!scenes)
        return levels;
    for (const auto& child : *scenes) {
        PropertyNode* level = child->ToNode();
        if (level && level->GetTypeName() == "SceneGame")
            levels.push_back(level);
    }
    return levels;
}

PropertyNode* FindComponent(PropertyNode* description, const std::string& name) {
    for (const char* key : {"components", "scenecomponents"}) {
        if (!description->HasProperty(key))
            continue;
        for (const SmartPtr<AbstractProperty>& child : *description->GetVector(key)) {
            if (child && child->GetType() == PROPERTY_NODE && child->ToNode()->GetPropString("name") == name)
                return child->ToNode();
        }
    }
    return nullptr;
}

const RTTI* ComponentClass(const std::string& tag) {
    if (tag == "Label")
        return &Label::rtti;
    if (tag == "Slider")
        return &Slider::rtti;
    if (tag == "Switch")
        return &Switch::rtti;
    if (tag == "Button")
        return &Button::rtti;
    return &Sprite::rtti;
}

bool IsStandIn(const BaseObject* object) { return dynamic_cast<const StandInObject*>(object) != nullptr; }

bool HasType(const std::string& text, gamedata::Type type) {
    char* end = nullptr;
    switch (type) {
    case gamedata::Type::Integer:
        std::strtol(text.c_str(), &end, 0);
        return !text.empty() && *end == '\0';
    case gamedata::Type::Float:
        std::strtod(text.c_str(), &end);
        return !text.empty() && *end == '\0';
    case gamedata::Type::Boolean:
        return text == "true" || text == "false";
    case gamedata::Type::String:
        return !text.empty();
    }
    return false;
}

const char* TypeName(gamedata::Type type) {
    switch (type) {
    case gamedata::Type::Integer:
        return "Integer";
    case gamedata::Type::Float:
        return "Float";
    case gamedata::Type::Boolean:
        return "Boolean";
    case gamedata::Type::String:
        return "String";
    }
    return "";
}

class GameData : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gametest::EnterDataFolder();
        SoundManager::CreateInstance(0, 44100, 32);
        ResourceManager::CreateInstance();
        s_spManifest = LoadStore(gamedata::kManifest);
        ASSERT_TRUE(s_spManifest) << gamedata::kManifest;
        for (const SmartPtr<AbstractProperty>& command : *s_spManifest->GetVector("commands"))
            ReadCommand(command->ToNode());
        DataManager::g_Instance->Reload();
        ResourceManager::g_Instance->ParseResourceFiles();
    }

    static void TearDownTestSuite() {
        s_spManifest = nullptr;
        ResourceManager::RemoveInstance();
        SoundManager::ReleaseInstance();
        gametest::LeaveDataFolder();
    }

    static void ReadCommand(PropertyNode* command) {
        const std::string name = command->GetPropString("name");
        const bool data = name == "datamanager";
        if (!data && name != "resourcemanager")
            return;
        for (const SmartPtr<AbstractProperty>& file : *command->GetVector("files")) {
            const std::string path = file->ToNode()->GetPropString("file");
            if (data) {
                DataManager::g_Instance->AddFile(path);
                s_DataFiles.push_back(path);
            } else {
                ResourceManager::g_Instance->AddFile(path);
            }
        }
    }

    static PropertyNode* Command(const std::string& name) {
        for (const SmartPtr<AbstractProperty>& command : *s_spManifest->GetVector("commands")) {
            if (command->ToNode()->GetPropString("name") == name)
                return command->ToNode();
        }
        return nullptr;
    }

    static std::vector<std::string> SectionsOf(PropertyNode* command, const char* key) {
        std::vector<std::string> sections;
        if (command && command->HasProperty(key)) {
            for (const SmartPtr<AbstractProperty>& entry : *command->GetVector(key))
                sections.push_back(entry->ToNode()->GetPropString("section"));
        }
        return sections;
    }

    // The loaded resource, or null with a failure that says why.
    static BaseObject* Loaded(const std::string& name, const std::string& section, const std::string& where) {
        ResourceSection* owner = ResourceManager::g_Instance->GetSection(section);
        ResourceObject* resource = owner ? owner->GetResource(name) : nullptr;
        if (!resource) {
            ADD_FAILURE() << where << ": no resource \"" << name << "\" in section \"" << section << "\"";
            return nullptr;
        }
        if (!resource->EnsureLoaded() || resource->HasError()) {
            ADD_FAILURE() << where << ": \"" << name << "\" (" << resource->GetFile()
                          << ") does not load: " << resource->GetErrorMessage();
            return nullptr;
        }
        return resource;
    }

    template <class T>
    static T* LoadedAs(const std::string& name, const std::string& section, const std::string& where) {
        BaseObject* resource = Loaded(name, section, where);
        T* typed = DynamicCast<T>(resource);
        if (resource && !typed)
            ADD_FAILURE() << where << ": \"" << name << "\" is a " << resource->GetRTTI().GetName() << ", not a "
                          << T::rtti.GetName();
        return typed;
    }

    // The box of a picture's opaque pixels over all its frames, from (0, 0) of
    // a frame; empty (max below min) for a picture that shows nothing.
    static Region_t<float> DrawnBox(const std::string& name, const std::string& section) {
        Region_t<float> drawn = Region_t<float>::Empty();
        auto* resource = LoadedAs<ResourceImage>(name, section, "a picture's drawn box");
        Image* image = resource ? resource->GetImage() : nullptr;
        for (int f = 0; image && f < image->GetFrameCount(); ++f) {
            const ImageFrame* frame = image->GetFrame(f);
            for (int y = 0; frame && frame->GetPixelData<uint32_t>(0, 0) && y < frame->GetHeight(); ++y) {
                for (int x = 0; x < frame->GetWidth(); ++x) {
                    if (*frame->GetPixelData<uint32_t>(x, y) >> 24 == 0)
                        continue;
                    drawn.AddPoint(static_cast<float>(x), static_cast<float>(y));
                    drawn.AddPoint(static_cast<float>(x + 1), static_cast<float>(y + 1));
                }
            }
        }
        return drawn;
    }

    // Where a framed dialog's button stands in the dialog: its first
    // frame's box at its data position (centred on x for the top anchor).
    // Empty when its picture does not load.
    static Rectangle_t<float> ButtonBox(PropertyNode* button, const std::string& where) {
        auto* resource = LoadedAs<ResourceImage>(button->GetPropString("image"), "default", where);
        if (!resource || !resource->GetImage()) {
            ADD_FAILURE() << where << " has no picture";
            return Rectangle_t<float>(0.0f, 0.0f, 0.0f, 0.0f);
        }
        const ImageFrame* face = resource->GetImage()->GetFrame();
        const float w = static_cast<float>(face->GetWidth());
        const float h = static_cast<float>(face->GetHeight());
        float x = button->HasProperty("x") ? button->GetValue("x")->ToFloat() : 0.0f;
        const float y = button->HasProperty("y") ? button->GetValue("y")->ToFloat() : 0.0f;
        if (button->GetPropString("anchorpoint") == "top")
            x -= w / 2.0f;
        return Rectangle_t<float>(x, y, w, h);
    }

    // The buttons among the components of each framed dialog, named for
    // messages.
    static std::vector<std::pair<PropertyNode*, std::vector<std::pair<std::string, PropertyNode*>>>> FramedButtons() {
        std::vector<std::pair<PropertyNode*, std::vector<std::pair<std::string, PropertyNode*>>>> dialogs;
        for (const SmartPtr<AbstractProperty>& entry : *DataManager::g_Instance->GetDialogs()) {
            PropertyNode* dialog = entry->GetType() == PROPERTY_NODE ? entry->ToNode() : nullptr;
            if (!dialog || !dialog->GetNode("painter") || !dialog->HasProperty("components"))
                continue;
            std::vector<std::pair<std::string, PropertyNode*>> buttons;
            for (const SmartPtr<AbstractProperty>& component : *dialog->GetVector("components")) {
                PropertyNode* button = component->GetType() == PROPERTY_NODE ? component->ToNode() : nullptr;
                if (button && button->GetTypeName() == "Button")
                    buttons.emplace_back(dialog->GetName() + "/" + button->GetPropString("name"), button);
            }
            dialogs.emplace_back(dialog, buttons);
        }
        return dialogs;
    }

    // Every entry of every resource list the game reads, with its section's
    // name; false when a list does not read.
    static bool VisitResourceEntries(const std::function<void(const std::string&, PropertyNode*)>& visit) {
        for (const std::string& file : ResourceManager::g_Instance->GetFiles()) {
            SmartPtr<PropertyStore> store = LoadStore(file);
            if (!store) {
                ADD_FAILURE() << file << " does not read";
                return false;
            }
            for (const SmartPtr<AbstractProperty>& section : *store->GetVector("Sections")) {
                for (const SmartPtr<AbstractProperty>& entry : *section->ToNode()) {
                    if (PropertyNode* node = entry->ToNode())
                        visit(section->ToNode()->GetPropString("name"), node);
                }
            }
        }
        return true;
    }

    // The descriptions the game builds: scenes, transitions, dialogs and the
    // partners' components.
    static void VisitDescriptions(const NodeVisitor& visit) {
        VisitNodes(DataManager::g_Instance->GetScenes(), "scenes", visit);
        VisitNodes(DataManager::g_Instance->GetDialogs(), "dialogs", visit);
        SmartPtr<PropertyStore> partners = LoadStore("properties/partners.xml");
        if (partners)
            VisitNodes(partners->GetVector("partners"), "partners", visit);
    }

    static std::vector<std::string> AllTexts() {
        std::vector<std::string> texts;
        for (const std::string& file : s_DataFiles) {
            SmartPtr<PropertyStore> store = LoadStore(file);
            for (const auto& entry : store->GetIndex()) {
                if (entry.first.rfind("CTEXT_", 0) == 0 || entry.first.rfind("TEXT_", 0) == 0)
                    texts.push_back(BasicProperties::GetString(entry.first));
            }
        }
        for (const gamedata::TextVector& v : gamedata::kTextVectors) {
            if (PropertyVector* vector = BasicProperties::GetVector(v.name)) {
                for (const SmartPtr<AbstractProperty>& text : *vector)
                    texts.push_back(text->ToValue()->ToString());
            }
        }
        return texts;
    }

    static inline SmartPtr<PropertyStore> s_spManifest;
    static inline std::vector<std::string> s_DataFiles;
};

}  // namespace

TEST_F(GameData, TheManifestStartsTheGameInOrderOnReadableFiles) {
    std::vector<std::string> names;
    for (const SmartPtr<AbstractProperty>& command : *s_spManifest->GetVector("commands"))
        names.push_back(command->ToNode()->GetPropString("name"));
    size_t at = 0;
    for (const char* wanted : gamedata::kCommandOrder) {
        while (at < names.size() && names[at] != wanted)
            ++at;
        ASSERT_LT(at, names.size()) << "\"" << wanted << "\" is missing or out of order";
    }
    EXPECT_EQ(Command("activatescene")->GetPropString("scene"), gamedata::kFirstScene);

    SmartPtr<PropertyStore> probe(new PropertyStore());
    for (const std::string& file : s_DataFiles)
        EXPECT_TRUE(probe->IsValidXMLFile(file)) << file;
    for (const SmartPtr<AbstractProperty>& entry : *Command("resourcemanager")->GetVector("files")) {
        const std::string file = entry->ToNode()->GetPropString("file");
        EXPECT_TRUE(probe->IsValidXMLFile(file)) << file;
    }
    EXPECT_TRUE(probe->IsValidXMLFile(Command("upgrades")->GetPropString("file")));

    // The splash's own section is there before its first frame; every other
    // section is asked for at start, so that the loading scene waits for it.
    const std::vector<std::string> preloaded = SectionsOf(Command("resourcemanager"), "preloadsections");
    const std::vector<std::string> loaded = SectionsOf(Command("resourcemanager"), "loadsections");
    EXPECT_EQ(preloaded, std::vector<std::string>{"splash"});
    for (const char* section : gamedata::kSections) {
        if (std::string(section) != "splash") {
            EXPECT_EQ(std::count(loaded.begin(), loaded.end(), section), 1) << section;
        }
    }
}

// Every vignette has its scene, and the scene each leads on to is there
// (a level only needs its name: the levels are the campaign's).
TEST_F(GameData, EveryVignetteAndTheSceneItLeadsToAreThere) {
    PropertyNode* scenes = DataManager::g_Instance->GetScenes();
    for (int id = 0; id <= 15; ++id) {
        std::string name;
        SceneStory::GetStoryNameFromID(id, name);
        ASSERT_TRUE(scenes->HasProperty(name)) << name;
        PropertyNode* story = scenes->GetNode(name);
        EXPECT_EQ(story->GetTypeName(), "SceneStory") << name;
        const std::string next = story->GetPropString("next_scene");
        int country = 0;
        int day = 0;
        if (next.rfind("LEVEL", 0) == 0) {
            EXPECT_TRUE(DelvorMain::GetCountryAndDayFromName(next, country, day)) << name << " -> " << next;
            EXPECT_EQ(day, 1) << name << " -> " << next;
        } else {
            EXPECT_TRUE(scenes->HasProperty(next)) << name << " -> \"" << next << "\"";
        }
    }
    ASSERT_TRUE(scenes->HasProperty("STORY7_1A"));
    EXPECT_EQ(SceneStory::GetStoryIDFromName("STORY7_1A"), 13);
    EXPECT_TRUE(scenes->HasProperty(scenes->GetNode("STORY7_1A")->GetPropString("next_scene")));
}

// The vignette the whole ancient map leads to counts as Atlantis's opening,
// which is then never shown: it tells that opening itself, each page with
// its text and its very picture.
TEST_F(GameData, TheVignetteAfterTheWholeMapTellsAtlantissOpening) {
    // Every picture's file, by section and name.
    std::map<std::pair<std::string, std::string>, std::string> files;
    ASSERT_TRUE(VisitResourceEntries([&](const std::string& section, PropertyNode* node) {
        if (node->GetTypeName() == "Image")
            files[{section, node->GetName()}] = node->GetPropString("file");
    }));
    struct Page {
        std::string text;
        std::string picture;  // the bytes of its file
    };
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto pages = [&](const std::string& story) {
        std::vector<Page> found;
        PropertyNode* scene = DataManager::g_Instance->GetScenes()->GetNode(story);
        if (!scene)
            return found;
        for (const SmartPtr<AbstractProperty>& component : *scene->GetVector("scenecomponents")) {
            PropertyNode* page = component->ToNode();
            if (!page || page->GetTypeName() != "StoryPage")
                continue;
            Page told;
            for (const SmartPtr<AbstractProperty>& child : *page->GetVector("children")) {
                PropertyNode* piece = child->ToNode();
                if (piece->GetPropString("name") == "TEXT")
                    told.text = BasicProperties::GetString(piece->GetPropString("textid"));
                if (piece->GetPropString("name") != "PICTURE")
                    continue;
                const auto file = files.find({piece->GetPropString("section"), piece->GetPropString("image")});
                EXPECT_NE(file, files.end()) << story << ": " << piece->GetPropString("image");
                if (file != files.end())
                    told.picture = bytes(file->second);
            }
            found.push_back(told);
        }
        return found;
    };
    const std::vector<Page> opening = pages("STORY7_1");
    const std::vector<Page> afterMap = pages("STORY7_1A");
    ASSERT_FALSE(opening.empty());
    for (size_t n = 0; n < opening.size(); ++n) {
        EXPECT_FALSE(opening[n].picture.empty()) << "page " << n + 1;
        const auto told = std::find_if(afterMap.begin(), afterMap.end(), [&](const Page& page) {
            return page.text == opening[n].text && page.picture == opening[n].picture;
        });
        EXPECT_NE(told, afterMap.end()) << "STORY7_1A does not tell page " << n + 1 << " of Atlantis's opening: "
                                        << opening[n].text;
    }
}

// Each counted trophy needs more artifacts than the one before, so that the
// highest trophy of a count is the last one reached.
TEST_F(GameData, TheTrophiesNeedAscendingCounts) {
    int before = 0;
    for (int n = 1; n <= 11; ++n) {
        const int need = BasicProperties::GetInteger("TROPHY_NUM_ARTIFACTS_" + std::to_string(n));
        EXPECT_GT(need, before) << n;
        before = need;
    }
}

TEST_F(GameData, EverySectionWaitedForOnDemandIsThere) {
    const std::vector<std::string> loaded = SectionsOf(Command("resourcemanager"), "loadsections");
    for (const char* section : gamedata::kOnDemandSections) {
        EXPECT_NE(ResourceManager::g_Instance->GetSection(section), nullptr) << section;
        EXPECT_EQ(std::count(loaded.begin(), loaded.end(), section), 0) << section << " waits for its scene";
    }
}

TEST_F(GameData, EveryResourceOfEverySectionLoads) {
    for (const char* section : gamedata::kSections)
        EXPECT_NE(ResourceManager::g_Instance->GetSection(section), nullptr) << section;
    for (const gamedata::Resource& r : gamedata::kResources) {
        const std::string where = std::string("named resource ") + r.name;
        switch (r.kind) {
        case gamedata::Kind::Image:
            LoadedAs<ResourceImage>(r.name, r.section, where);
            break;
        case gamedata::Kind::Font:
            LoadedAs<ResourceFont>(r.name, r.section, where);
            break;
        case gamedata::Kind::Sound:
            LoadedAs<ResourceSound>(r.name, r.section, where);
            break;
        case gamedata::Kind::Stream:
            LoadedAs<ResourceStream>(r.name, r.section, where);
            break;
        }
    }
    // Whatever else the lists hold must load too.
    SmartPtr<PropertyStore> lists = LoadStore("properties/resources.xml");
    for (const SmartPtr<AbstractProperty>& section : *lists->GetVector("Sections")) {
        const std::string name = section->ToNode()->GetPropString("name");
        ResourceSection* loaded = ResourceManager::g_Instance->GetSection(name);
        ASSERT_NE(loaded, nullptr) << name;
        EXPECT_FALSE(loaded->GetResources().empty()) << name;
        for (const auto& entry : loaded->GetResources())
            Loaded(entry.first, name, "section " + name);
    }
}

TEST_F(GameData, TextsAndConstantsAreThereWithTheirTypes) {
    for (const gamedata::Question& q : gamedata::kQuestions) {
        for (const char* key : {q.message, q.header}) {
            EXPECT_TRUE(BasicProperties::HasString(key)) << key;
            EXPECT_FALSE(BasicProperties::GetString(key).empty()) << key;
        }
    }
    std::vector<SmartPtr<PropertyStore>> stores;
    for (const std::string& file : s_DataFiles)
        stores.push_back(LoadStore(file));
    for (const gamedata::Constant& c : gamedata::kConstants) {
        // The last data file that holds it decides, as in the game.
        SmartPtr<AbstractProperty> found;
        for (const SmartPtr<PropertyStore>& store : stores) {
            if (AbstractProperty* value = store->GetProperty(c.name))
                found = value;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(found->GetTypeName(), TypeName(c.type)) << c.name;
        EXPECT_TRUE(HasType(found->ToValue()->ToString(), c.type)) << c.name << " = " << found->ToValue()->ToString();
    }
    for (const gamedata::TextVector& v : gamedata::kTextVectors) {
        PropertyVector* vector = BasicProperties::GetVector(v.name);
        ASSERT_NE(vector, nullptr) << v.name;
        ASSERT_GE(vector->GetCount(), v.count) << v.name;
        for (int i = 0; i < vector->GetCount(); ++i) {
            ASSERT_NE(vector->GetValue(i), nullptr) << v.name << "[" << i << "]";
            EXPECT_FALSE(vector->GetValue(i)->GetValue().empty()) << v.name << "[" << i << "]";
        }
    }
}

TEST_F(GameData, ScenesTransitionsAndDialogsAreCataloguedAndBuild) {
    auto check = [](PropertyNode* catalogue, const gamedata::Described& d, const RTTI& base) {
        PropertyNode* description = catalogue->HasProperty(d.name) ? catalogue->GetNode(d.name) : nullptr;
        ASSERT_NE(description, nullptr) << d.name;
        EXPECT_EQ(description->GetTypeName(), d.tag) << d.name;
        for (const gamedata::Component& c : d.components) {
            PropertyNode* component = FindComponent(description, c.name);
            ASSERT_NE(component, nullptr) << d.name << " has no component " << c.name;
            EXPECT_EQ(component->GetTypeName(), c.tag) << d.name << "/" << c.name;
        }
        SmartPtr<BaseObject> built(ObjectFactory::Instance()->CreateObject(description));
        ASSERT_NE(built.Get(), nullptr) << d.name;
        // A class not built yet stands in; a built one must be what the code takes it as.
        if (IsStandIn(built.Get()))
            return;
        EXPECT_TRUE(built->GetRTTI().DerivesFrom(base)) << d.name << " is a " << built->GetRTTI().GetName();
        // A dialog has its components from construction on (a scene only once set up).
        auto* dialog = DynamicCast<Dialog>(built.Get());
        if (!dialog || DynamicCast<Scene>(built.Get()))
            return;
        for (const gamedata::Component& c : d.components) {
            const GameNode* component = dialog->GetComponent(c.name);
            ASSERT_NE(component, nullptr) << d.name << "/" << c.name;
            EXPECT_TRUE(component->GetRTTI().DerivesFrom(*ComponentClass(c.tag))) << d.name << "/" << c.name;
        }
    };
    for (const gamedata::Described& scene : gamedata::kScenes)
        check(DataManager::g_Instance->GetScenes(), scene, Scene::rtti);
    for (const gamedata::Described& dialog : gamedata::kDialogs)
        check(DataManager::g_Instance->GetDialogs(), dialog, Dialog::rtti);
    for (const char* name : gamedata::kTransitions) {
        SmartPtr<BaseObject> transition(DataManager::g_Instance->ConstructScene(name));
        ASSERT_NE(transition.Get(), nullptr) << name;
        EXPECT_NE(DynamicCast<SceneTransition>(transition.Get()), nullptr) << name;
    }
}

TEST_F(GameData, EveryReferenceOfTheDescriptionsResolves) {
    const ZQVector<std::string> known = ObjectFactory::Instance()->GetListOfObjectTypes();
    const std::set<std::string> classes(known.begin(), known.end());
    int references = 0;
    VisitDescriptions([&](PropertyNode* node, const std::string& where) {
        const std::string tag = node->GetTypeName();
        if (tag != "Node" && !tag.empty()) {
            EXPECT_TRUE(classes.count(tag)) << where << ": no class " << tag;
        }
        const std::string section = node->GetPropString("section");
        for (const char* key : {"image", "scenebackground", "cursorimage"}) {
            if (node->HasProperty(key) && ++references)
                LoadedAs<ResourceImage>(node->GetPropString(key), section, where);
        }
        if (node->HasProperty("font") && ++references)
            LoadedAs<ResourceFont>(node->GetPropString("font"), section, where);
        if (node->HasProperty("textid") && ++references) {
            EXPECT_TRUE(BasicProperties::HasString(node->GetPropString("textid"))) << where;
        }
        for (const char* key : {"clicksound", "oversound", "disabledsound"}) {
            if (node->HasProperty(key) && ++references)
                LoadedAs<ResourceSound>(node->GetPropString(key), node->GetPropString("soundsection"), where);
        }
        if (node->HasProperty("images")) {
            for (const SmartPtr<AbstractProperty>& image : *node->GetVector("images")) {
                const std::string name = image->ToValue()->ToString();
                if (!name.empty() && ++references)
                    LoadedAs<ResourceImage>(name, section, where);
            }
        }
    });
    // The walk reached into the descriptions' components and templates.
    EXPECT_GT(references, 15);
}

TEST_F(GameData, FontsShowEveryCharacterOfTheTexts) {
    const std::vector<std::string> texts = AllTexts();
    ASSERT_FALSE(texts.empty());
    for (const char* section : gamedata::kSections) {
        for (const auto& entry : ResourceManager::g_Instance->GetSection(section)->GetResources()) {
            if (!DynamicCast<ResourceFont>(entry.second.Get()))
                continue;
            auto* resource = LoadedAs<ResourceFont>(entry.first, section, section);
            if (!resource)
                continue;
            FontBitmap* font = resource->GetFont();
            ASSERT_NE(font, nullptr) << entry.first;
            EXPECT_TRUE(font->IsValid()) << entry.first << ": " << font->GetDescriptionError();
            EXPECT_GE(font->GetLayerCount(), 1) << entry.first;
            for (const std::string& text : texts) {
                const UTF8String utf8(text);
                for (UTF8Iterator it(utf8); it.IsInside(); it.Next())
                    EXPECT_TRUE(font->HasCharacter(it.GetCurrent())) << entry.first << " lacks U+" << std::hex
                                                                     << it.GetCurrent() << " of \"" << text << "\"";
            }
        }
    }
}

// A font's letters keep their layer's colour out to their fading edges:
// the game blends a picture's colour by its alpha, so an edge pixel whose
// colour darkens as it fades (as pasting through a mask onto clear black
// leaves it) draws a dark smudge around every letter. Each half-clear
// pixel of a layer is as light as the layer's solid pixels, give or take.
TEST_F(GameData, EveryFontsLettersKeepTheirColourToTheirEdges) {
    auto light = [](uint32_t argb) {
        return (2 * static_cast<int>((argb >> 16) & 0xFFu) + 5 * static_cast<int>((argb >> 8) & 0xFFu) +
                static_cast<int>(argb & 0xFFu)) / 8;
    };
    int layers = 0;
    for (const char* section : gamedata::kSections) {
        for (const auto& entry : ResourceManager::g_Instance->GetSection(section)->GetResources()) {
            if (!DynamicCast<ResourceFont>(entry.second.Get()))
                continue;
            auto* resource = LoadedAs<ResourceFont>(entry.first, section, section);
            FontBitmap* font = resource ? resource->GetFont() : nullptr;
            if (!font)
                continue;
            for (int n = 0; n < font->GetLayerCount(); ++n) {
                const FontLayer* layer = font->GetLayer(n);
                const ImageFrame* sheet = layer ? layer->GetFrame() : nullptr;
                ASSERT_TRUE(sheet && sheet->GetPixelData<uint32_t>(0, 0)) << entry.first << " layer " << n;
                ++layers;
                // A blurred layer may have no fully solid pixel: its most
                // solid ones stand for its colour.
                uint32_t most = 0;
                for (int y = 0; y < sheet->GetHeight(); ++y)
                    for (int x = 0; x < sheet->GetWidth(); ++x)
                        most = std::max(most, *sheet->GetPixelData<uint32_t>(x, y) >> 24);
                ASSERT_GE(most, 0x80u) << entry.first << " layer " << n << " is nearly clear";
                int darkest = 255;
                int lightest = 0;
                std::vector<int> edges;
                for (int y = 0; y < sheet->GetHeight(); ++y) {
                    for (int x = 0; x < sheet->GetWidth(); ++x) {
                        const uint32_t argb = *sheet->GetPixelData<uint32_t>(x, y);
                        const uint32_t alpha = argb >> 24;
                        if (alpha + 0x10u >= most) {
                            darkest = std::min(darkest, light(argb));
                            lightest = std::max(lightest, light(argb));
                        } else if (alpha >= 0x20u) {
                            edges.push_back(light(argb));
                        }
                    }
                }
                int off = 0;
                for (int edge : edges)
                    off += edge < darkest - 24 || edge > lightest + 24;
                EXPECT_EQ(off, 0) << entry.first << " layer " << n << ": " << off << " of " << edges.size()
                                  << " edge pixels lie outside the solid pixels' lightness " << darkest << " to "
                                  << lightest;
            }
        }
    }
    EXPECT_GT(layers, 10);
}

// The labelled buttons differ only in their label, which keeps a margin
// inside the face on either side: within it, and beyond the face, the
// button is the plain one (OK), whose own short label lies in the middle.
// The face of a frame is the run of solid pixels across its middle row.
TEST_F(GameData, EveryButtonLabelKeepsAMarginInsideTheFace) {
    constexpr int kMargin = 16;
    const char* const plainName = "BUTTON_OK";
    auto* plain = LoadedAs<ResourceImage>(plainName, "default", "the plain button");
    ASSERT_NE(plain, nullptr);
    const Image* face = plain->GetImage();
    ASSERT_NE(face, nullptr);
    int checked = 0;
    for (const auto& entry : ResourceManager::g_Instance->GetSection("default")->GetResources()) {
        if (entry.second->GetFile().rfind("images/ui/button_", 0) != 0 || entry.first == plainName)
            continue;
        auto* resource = LoadedAs<ResourceImage>(entry.first, "default", "button");
        const Image* button = resource ? resource->GetImage() : nullptr;
        ASSERT_NE(button, nullptr) << entry.first;
        ASSERT_EQ(button->GetFrameCount(), face->GetFrameCount()) << entry.first;
        ++checked;
        for (int f = 0; f < face->GetFrameCount(); ++f) {
            const ImageFrame* want = face->GetFrame(f);
            const ImageFrame* got = button->GetFrame(f);
            ASSERT_EQ(got->GetWidth(), want->GetWidth()) << entry.first;
            ASSERT_EQ(got->GetHeight(), want->GetHeight()) << entry.first;
            ASSERT_NE(got->GetPixelData<uint32_t>(0, 0), nullptr) << entry.first;
            ASSERT_NE(want->GetPixelData<uint32_t>(0, 0), nullptr);
            int left = want->GetWidth();
            int right = -1;
            for (int x = 0; x < want->GetWidth(); ++x) {
                if (*want->GetPixelData<uint32_t>(x, want->GetHeight() / 2) >> 24 == 0xFFu) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
            }
            ASSERT_GT(right - left, 2 * kMargin) << "the plain button's face, frame " << f;
            int inkLeft = want->GetWidth();
            int inkRight = -1;
            for (int y = 0; y < want->GetHeight(); ++y) {
                for (int x = 0; x < want->GetWidth(); ++x) {
                    const bool middle = x >= left + kMargin && x <= right - kMargin;
                    if (!middle && *got->GetPixelData<uint32_t>(x, y) != *want->GetPixelData<uint32_t>(x, y)) {
                        inkLeft = std::min(inkLeft, x);
                        inkRight = std::max(inkRight, x);
                    }
                }
            }
            EXPECT_LT(inkRight, 0) << entry.first << " (" << entry.second->GetFile() << "), frame " << f
                                   << ": its label reaches from x " << inkLeft << " to " << inkRight
                                   << " of a face from " << left << " to " << right << ", closer than " << kMargin
                                   << " pixels to a side";
        }
    }
    EXPECT_GT(checked, 10);
}

// The best-digs table names its columns: over each column of the rows, a
// heading between the title and the first row, lined up and aligned with
// the column, whose text fits it.
TEST_F(GameData, EveryHighScoreColumnHasAHeadingThatFits) {
    PropertyNode* dialog = DataManager::g_Instance->GetDialogs()->GetNode("DIALOG_HIGHSCORES");
    ASSERT_NE(dialog, nullptr);
    PropertyNode* panel = dialog->GetNode("panel");
    ASSERT_NE(panel, nullptr);
    PropertyNode* title = FindComponent(dialog, "HEADER");
    ASSERT_NE(title, nullptr);
    const float titleBottom = title->GetValue("y")->ToFloat() + title->GetValue("height")->ToFloat();
    const float firstRow = panel->GetValue("y")->ToFloat();
    auto column = [panel](const std::string& name) -> PropertyNode* {
        for (const SmartPtr<AbstractProperty>& child : *panel->GetVector("panelcomponents")) {
            if (child && child->GetType() == PROPERTY_NODE && child->ToNode()->GetPropString("name") == name)
                return child->ToNode();
        }
        return nullptr;
    };
    const std::pair<const char*, const char*> headings[] = {
        {"LABEL_NAME", "HEADING_NAME"}, {"LABEL_SCORE", "HEADING_REACHED"}, {"LABEL_EXTRA", "HEADING_SCORE"}};
    for (const auto& [columnName, headingName] : headings) {
        SCOPED_TRACE(headingName);
        PropertyNode* cells = column(columnName);
        ASSERT_NE(cells, nullptr) << columnName;
        PropertyNode* heading = FindComponent(dialog, headingName);
        ASSERT_NE(heading, nullptr);
        const float x = heading->GetValue("x")->ToFloat();
        const float y = heading->GetValue("y")->ToFloat();
        const float width = heading->GetValue("width")->ToFloat();
        const float height = heading->GetValue("height")->ToFloat();
        EXPECT_FLOAT_EQ(x, panel->GetValue("x")->ToFloat() + cells->GetValue("x")->ToFloat());
        EXPECT_FLOAT_EQ(width, cells->GetValue("width")->ToFloat());
        EXPECT_EQ(heading->GetPropString("alignh"), cells->GetPropString("alignh"));
        EXPECT_GE(y, titleBottom);
        EXPECT_LE(y + height, firstRow);

        const std::string key = heading->GetPropString("textid");
        ASSERT_TRUE(BasicProperties::HasString(key)) << key;
        const std::string text = BasicProperties::GetString(key);
        EXPECT_FALSE(text.empty()) << key;
        SmartPtr<Label> label(new Label(heading));
        ASSERT_NE(label->GetFont(), nullptr);
        label->SetText(text);
        label->Update();
        EXPECT_GT(label->GetMaxStringWidth(), 0.0f) << key;
        EXPECT_LE(label->GetMaxStringWidth(), width) << key << " \"" << text << "\"";
        EXPECT_LE(label->GetTextBounds().height, height) << key;
    }
}

// A hole draws its find's number from 1 to the country's count of pictures
// (3 at least); Vuru names each in one line of her label.
TEST_F(GameData, EveryFindHasANameThatFitsVurusLabel) {
    auto* resource = LoadedAs<ResourceFont>(gamedata::kArtifactFont, gamedata::kArtifactFontSection, "artifact label");
    ASSERT_NE(resource, nullptr);
    for (const char* country : gamedata::kArtifactCountries) {
        const std::string count = std::string("NUM_ARTIFACTS_") + country;
        EXPECT_GT(BasicProperties::GetInteger(count), 0) << count;
        const int last = std::max(BasicProperties::GetInteger(count), 3);
        for (int number = 1; number <= last; ++number) {
            char key[64];
            std::snprintf(key, sizeof key, "TEXT_ARTIFACT_%s_%02d", country, number);
            ASSERT_TRUE(BasicProperties::HasString(key)) << key;
            const std::string text = BasicProperties::GetString(key);
            EXPECT_FALSE(text.empty()) << key;
            EXPECT_EQ(text.find('\n'), std::string::npos) << key;
            SmartPtr<Label> label(new Label(resource->GetFont(), 0.0f, 0.0f, gamedata::kArtifactLabelWidth,
                                            gamedata::kArtifactLabelHeight, TEXTWRAP_AUTOWIDTH));
            label->SetText(text);
            label->Update();
            EXPECT_LE(label->GetMaxStringWidth(), gamedata::kArtifactLabelWidth) << key << " \"" << text << "\"";
            EXPECT_LE(label->GetTextBounds().height, gamedata::kArtifactLabelHeight) << key;
        }
    }
}

// The trophy's captions stand in boxes of a fixed size over the site.
TEST_F(GameData, EveryTrophyCaptionFitsItsBoxInOneLine) {
    for (const gamedata::Caption& c : gamedata::kCaptions) {
        auto* resource = LoadedAs<ResourceFont>(c.font, c.section, c.text);
        ASSERT_NE(resource, nullptr) << c.text;
        const std::string text = BasicProperties::GetString(c.text);
        EXPECT_FALSE(text.empty()) << c.text;
        SmartPtr<Label> label(new Label(resource->GetFont(), 0.0f, 0.0f, c.width, c.height, TEXTWRAP_AUTOWIDTH));
        label->SetText(text);
        label->Update();
        EXPECT_LE(label->GetMaxStringWidth(), c.width) << c.text << " \"" << text << "\"";
        EXPECT_LE(label->GetTextBounds().height, c.height) << c.text;
    }
}

// A framed dialog's buttons stand clear of its frame on every side, so that
// none seems to touch it.
TEST_F(GameData, EveryDialogsButtonsStandClearOfItsFrame) {
    constexpr float kClearance = 24.0f;
    int checked = 0;
    for (const auto& [dialog, buttons] : FramedButtons()) {
        const float width = dialog->GetValue("width")->ToFloat();
        const float height = dialog->GetValue("height")->ToFloat();
        for (const auto& [where, button] : buttons) {
            const Rectangle_t<float> box = ButtonBox(button, where);
            EXPECT_GE(box.x, kClearance) << where;
            EXPECT_GE(box.y, kClearance) << where;
            EXPECT_LE(box.x + box.width, width - kClearance) << where;
            EXPECT_LE(box.y + box.height, height - kClearance) << where;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

// No two buttons of a framed dialog nearly touch: side by side or one
// above the other, their pictures (shadows included) stand this far apart.
TEST_F(GameData, EveryDialogsButtonsStandApart) {
    constexpr float kSpacing = 10.0f;
    int pairs = 0;
    for (const auto& [dialog, buttons] : FramedButtons()) {
        for (size_t a = 0; a < buttons.size(); ++a) {
            const Rectangle_t<float> one = ButtonBox(buttons[a].second, buttons[a].first);
            for (size_t b = a + 1; b < buttons.size(); ++b) {
                const Rectangle_t<float> other = ButtonBox(buttons[b].second, buttons[b].first);
                const float across = std::max(other.x - (one.x + one.width), one.x - (other.x + other.width));
                const float down = std::max(other.y - (one.y + one.height), one.y - (other.y + other.height));
                EXPECT_GE(std::max(across, down), kSpacing) << buttons[a].first << " and " << buttons[b].first;
                ++pairs;
            }
        }
    }
    EXPECT_GT(pairs, 10);
}

// The dialog does not grow to a question's message: each must fit the
// label the data gives it.
TEST_F(GameData, EveryQuestionFitsItsDialog) {
    for (const gamedata::Question& q : gamedata::kQuestions) {
        PropertyNode* dialog = DataManager::g_Instance->GetDialogs()->GetNode(q.dialog);
        for (const auto& [key, part] : {std::pair{q.message, "MESSAGE"}, std::pair{q.header, "HEADER"}}) {
            PropertyNode* description = FindComponent(dialog, part);
            ASSERT_NE(description, nullptr) << q.dialog << "/" << part;
            SmartPtr<Label> label(new Label(description));
            ASSERT_NE(label->GetFont(), nullptr) << q.dialog << "/" << part;
            label->SetText(BasicProperties::GetString(key));
            label->Update();
            const float width = description->GetValue("width")->ToFloat();
            const float height = description->GetValue("height")->ToFloat();
            EXPECT_LE(label->GetMaxStringWidth(), width) << key;
            EXPECT_LE(label->GetTextBounds().height, height) << key;
            EXPECT_GT(label->GetTextBounds().height, 0.0f) << key;
        }
    }
}

// The front-end scenes' labels do not grow to their texts: every country's
// title and description, every piece's words, every hover text and every
// page of every vignette must fit the label the data gives it.
TEST_F(GameData, EveryFrontSceneTextFitsItsLabel) {
    PropertyNode* scenes = DataManager::g_Instance->GetScenes();
    auto fits = [](PropertyNode* description, const std::string& key, const std::string& text) {
        ASSERT_NE(description, nullptr) << key;
        SmartPtr<Label> sample(new Label(description));
        ASSERT_NE(sample->GetFont(), nullptr) << key;
        const float width = description->GetValue("width")->ToFloat();
        const float height = description->GetValue("height")->ToFloat();
        const bool wraps = description->GetPropString("wrapstyle") == "wordwrap";
        SmartPtr<Label> label(
            new Label(sample->GetFont(), 0.0f, 0.0f, width, height, wraps ? TEXTWRAP_WORDWRAP : TEXTWRAP_AUTOWIDTH));
        EXPECT_FALSE(text.empty()) << key;
        label->SetText(text);
        label->Update();
        EXPECT_LE(label->GetMaxStringWidth(), width) << key << " \"" << text << "\"";
        EXPECT_LE(label->GetTextBounds().height, height) << key << " \"" << text << "\"";
    };
    PropertyNode* map = scenes->GetNode("SCENE_MAP");
    for (int country = 1; country <= 7; ++country) {
        const std::string n = std::to_string(country);
        fits(FindComponent(map, "LABEL_COUNTRY"), "TITLE_MAP_COUNTRY" + n,
             BasicProperties::GetString("TITLE_MAP_COUNTRY" + n));
        fits(FindComponent(map, "LABEL_DESCRIPTION"), "DESC_MAP_COUNTRY" + n,
             BasicProperties::GetString("DESC_MAP_COUNTRY" + n));
    }
    for (int piece = 1; piece <= 6; ++piece) {
        const std::string key = "TEXT_ANCIENT_MAP_" + std::to_string(piece);
        fits(FindComponent(scenes->GetNode("SCENE_ANCIENT_MAP"), "LABEL_TEXT"), key, BasicProperties::GetString(key));
    }
    for (const char* key : {"TEXT_TROPHY_ROLLOVER", "TEXT_TROPHY_ROLLOVER_EARNED", "TEXT_TROPHY_ROLLOVER_LAST",
                            "TEXT_TROPHY_ROLLOVER_LAST_EARNED"}) {
        const std::string text = TextFormat(BasicProperties::GetString(key)).Int(9999).ToString();
        fits(FindComponent(scenes->GetNode("SCENE_TROPHY"), "ROLLOVER_TEXT"), key, text);
    }
    int pages = 0;
    for (const auto& [name, entry] : scenes->GetIndex()) {
        if (entry->GetTypeName() != "SceneStory")
            continue;
        for (int page = 1; PropertyNode* node = FindComponent(entry->ToNode(), "SCENE_PAGE_" + std::to_string(page));
             ++page) {
            ASSERT_TRUE(node->HasProperty("children")) << name << " page " << page;
            for (const SmartPtr<AbstractProperty>& child : *node->GetVector("children")) {
                PropertyNode* text = child ? child->ToNode() : nullptr;
                if (!text || text->GetTypeName() != "StoryText")
                    continue;
                const std::string key = text->GetPropString("textid");
                fits(text, name + "/" + key, BasicProperties::GetString(key));
                ++pages;
            }
        }
    }
    EXPECT_GE(pages, 34) << "every vignette has its pages' texts";
}

TEST_F(GameData, PropertyFilesHoldTheirValuesAndComponents) {
    for (const gamedata::PropertyFile& f : gamedata::kPropertyFiles) {
        SmartPtr<PropertyStore> store = LoadStore(f.file);
        ASSERT_TRUE(store) << f.file;
        for (const gamedata::Constant& c : f.values) {
            AbstractProperty* value = store->GetProperty(c.name);
            ASSERT_NE(value, nullptr) << f.file << ": " << c.name;
            EXPECT_EQ(value->GetTypeName(), TypeName(c.type)) << f.file << ": " << c.name;
            EXPECT_TRUE(HasType(value->ToValue()->ToString(), c.type)) << f.file << ": " << c.name;
        }
        for (const char* key : f.vectors) {
            ASSERT_TRUE(store->HasProperty(key)) << f.file << ": " << key;
            EXPECT_GT(store->GetVector(key)->GetCount(), 0) << f.file << ": " << key;
            for (const SmartPtr<AbstractProperty>& component : *store->GetVector(key)) {
                SmartPtr<BaseObject> built(ObjectFactory::Instance()->CreateObject(component.Get()));
                EXPECT_NE(DynamicCast<GameNode>(built.Get()), nullptr) << f.file << ": " << component->GetTypeName();
            }
        }
    }
}

TEST_F(GameData, SplashCardsFitTheScreen) {
    for (int n = 1; n <= gamedata::kSplashCount; ++n) {
        const std::string stem = gamedata::kSplashStem + std::to_string(n);
        const std::string file = FileExists(stem + ".jpg") ? stem + ".jpg" : stem + ".png";
        SmartPtr<ResourceImage> card(new ResourceImage(file, "", 1, 1, false));
        card->Load();
        ASSERT_FALSE(card->HasError()) << file << ": " << card->GetErrorMessage();
        const ImageFrame* frame = card->GetImage() ? card->GetImage()->GetFrame() : nullptr;
        ASSERT_NE(frame, nullptr) << file;
        EXPECT_LE(frame->GetWidth(), 800) << file;
        EXPECT_LE(frame->GetHeight(), 600) << file;
    }
}

TEST_F(GameData, TheMenuMusicPlaysAndItsSyncPointsLieInside) {
    auto* resource = LoadedAs<ResourceStream>("MUSIC_MAP_SELECTION", "music", "music");
    ASSERT_NE(resource, nullptr);
    SoundStream* stream = resource->GetStream();
    ASSERT_NE(stream, nullptr);
    const ZQVector<unsigned int>& syncPoints = stream->GetSyncPoints();
    const std::vector<unsigned int> points(syncPoints.begin(), syncPoints.end());
    ASSERT_FALSE(points.empty());
    EXPECT_TRUE(std::is_sorted(points.begin(), points.end()));

    AUSND_STREAM* opened = AUSND_Stream_Open(resource->GetFile().c_str(), 0, 0, 0);
    ASSERT_NE(opened, nullptr) << resource->GetFile();
    const int lengthMs = AUSND_Stream_GetLengthMs(opened);
    AUSND_Stream_Close(opened);
    EXPECT_GE(lengthMs, 10000);  // a loop worth hearing through the loading scene
    EXPECT_LT(points.back() / 44.1, lengthMs);
}

// By default the music plays far quieter than the effects: the music
// streams sit at one loudness, and no effect, as the default settings play
// it, peaks more than 6 dB above the loudest music.
TEST_F(GameData, TheMusicSitsAtOneLoudnessAndNoEffectFarAboveIt) {
    struct Played {
        std::string name;
        float rms;   // dBFS of the file
        float peak;  // as the default settings play it, against full scale
    };
    const DelvorGameSettings defaults;
    std::vector<Played> streams;
    std::vector<Played> effects;
    ASSERT_TRUE(VisitResourceEntries([&](const std::string&, PropertyNode* node) {
        const bool stream = node->GetTypeName() == "Stream";
        if (!stream && node->GetTypeName() != "Sound")
            return;
        const std::vector<float> samples = decoded::ReadOggMono(node->GetPropString("file"));
        EXPECT_FALSE(samples.empty()) << node->GetName() << ": " << node->GetPropString("file");
        const float volume = node->HasProperty("volume") ? node->GetValue("volume")->ToFloat() : 1.0f;
        const float setting = stream ? defaults.GetMusicVolume() : defaults.GetSoundVolume();
        (stream ? streams : effects)
            .push_back({node->GetName(), decoded::Decibels(decoded::Rms(samples)),
                        decoded::Peak(samples) * volume * setting});
    }));
    ASSERT_FALSE(streams.empty());
    ASSERT_FALSE(effects.empty());
    auto byRms = [](const Played& a, const Played& b) { return a.rms < b.rms; };
    const auto [quietest, loudest] = std::minmax_element(streams.begin(), streams.end(), byRms);
    EXPECT_LE(loudest->rms - quietest->rms, 2.0f) << loudest->name << " against " << quietest->name;
    const float music = std::max_element(streams.begin(), streams.end(), [](const Played& a, const Played& b) {
                            return a.peak < b.peak;
                        })->peak;
    for (const Played& effect : effects)
        EXPECT_LE(decoded::Decibels(effect.peak / music), 6.0f) << effect.name;
}

// The clock is a face of its own that its hand turns over; beside the hand
// it holds the rim the hourglass sand goes beneath and, last, the flash
// overlay "CLOCK_FRAME" that it hides until a flash.
TEST_F(GameData, EveryLevelsClockHasItsFaceHandRimAndOverlay) {
    const std::vector<PropertyNode*> levels = LevelScenes();
    for (PropertyNode* level : levels) {
        const std::string name = level->GetName();
        PropertyNode* clock = FindComponent(level, "CLOCK");
        ASSERT_NE(clock, nullptr) << name;
        ASSERT_TRUE(clock->HasProperty("image")) << name << ": the clock has no face of its own";
        LoadedAs<ResourceImage>(clock->GetPropString("image"), clock->GetPropString("section"), name + "/CLOCK");
        ASSERT_TRUE(clock->HasProperty("children")) << name;
        std::vector<std::string> pieces;
        for (const SmartPtr<AbstractProperty>& piece : *clock->GetVector("children"))
            pieces.push_back(piece->ToNode()->GetPropString("name"));
        EXPECT_EQ(pieces, (std::vector<std::string>{"CLOCK_HAND", "CLOCK_FRAME_BACK", "CLOCK_FRAME"})) << name;
    }
    EXPECT_FALSE(levels.empty());
}

// The hourglass sand is drawn through a mask of its own size, sits inside
// the clock's face with its falling grains under it, and the grains play.
TEST_F(GameData, TheHourglassSandItsMaskAndGrainsFitTheClock) {
    auto first = [](const char* name) {
        ResourceImage* resource = LoadedAs<ResourceImage>(name, "delvor", "the hourglass sand");
        return resource && resource->GetImage() ? resource->GetImage()->GetFrame() : nullptr;
    };
    ResourceImage* face = LoadedAs<ResourceImage>("CLOCK", "scenegame", "the clock");
    const ImageFrame* clock = face && face->GetImage() ? face->GetImage()->GetFrame() : nullptr;
    const ImageFrame* sand = first("TIMER_SAND");
    const ImageFrame* mask = first("TIMER_SAND_MASK");
    ResourceImage* grains = LoadedAs<ResourceImage>("TIMER_SAND_SPARKLES", "delvor", "the hourglass sand");
    ASSERT_TRUE(clock && sand && mask && grains && grains->GetImage());
    EXPECT_EQ(mask->GetWidth(), sand->GetWidth());
    EXPECT_EQ(mask->GetHeight(), sand->GetHeight());
    EXPECT_GT(grains->GetImage()->GetFrameCount(), 1);
    const ImageFrame* grain = grains->GetImage()->GetFrame();
    const int x = BasicProperties::GetInteger("TIMER_SAND_X");
    const int y = BasicProperties::GetInteger("TIMER_SAND_Y");
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + std::max(sand->GetWidth(), grain->GetWidth()), clock->GetWidth());
    EXPECT_LE(y + sand->GetHeight() + grain->GetHeight(), clock->GetHeight());
    EXPECT_GT(BasicProperties::GetInteger("TIME_HOURGLASS_SAND_SPARKLES_FRAMERATE"), 0);
}

// What the carrier holds is drawn over her in each carrying picture: her
// node stands at her feet (bottom left), and the hand places are measured
// from there.
TEST_F(GameData, WhatDovidiCarriesIsDrawnInHerHands) {
    auto frame = [](const char* name) {
        ResourceImage* resource = LoadedAs<ResourceImage>(name, "delvor", "the carrier");
        return resource && resource->GetImage() ? resource->GetImage()->GetFrame() : nullptr;
    };
    const ImageFrame* item = frame("OBJ_SIFTER");
    ASSERT_NE(item, nullptr);
    const float scale = BasicProperties::GetFloat("DOVIDI_ITEM_SCALE");
    const float side = static_cast<float>(item->GetWidth()) * scale;
    struct Carry {
        const char* picture;
        const char* keys;
    };
    const Carry carries[] = {{"DOVIDI_WALK_FRONT_CARRY", "FRONTWALK"},
                             {"DOVIDI_WALK_SIDE_CARRY", "LEFTWALK"},
                             {"DOVIDI_WALK_SIDE_CARRY", "RIGHTWALK"}};
    for (const Carry& carry : carries) {
        const ImageFrame* her = frame(carry.picture);
        ASSERT_NE(her, nullptr) << carry.picture;
        for (int hand = 1; hand <= 2; ++hand) {
            const std::string key = std::string("DOVIDI_") + carry.keys + "_HAND" + std::to_string(hand);
            const float x = static_cast<float>(BasicProperties::GetInteger(key + "_X"));
            const float y = static_cast<float>(BasicProperties::GetInteger(key + "_Y"));
            SCOPED_TRACE(key);
            EXPECT_GE(x, 0.0f);
            EXPECT_LE(x + side, static_cast<float>(her->GetWidth()) + side / 2.0f);
            EXPECT_GE(y, -static_cast<float>(her->GetHeight()));
            EXPECT_LE(y + side, 0.0f);
        }
    }
}

// A picture sheet splits into whole frames: a sheet whose width (or height)
// its column (or row) count does not divide is cut into frames that each
// miss part of the picture, as an 18-pixel mark read as four columns shows a
// 4-pixel sliver.
TEST_F(GameData, EveryPictureSheetSplitsIntoWholeFrames) {
    auto pngSize = [](const std::string& file, int& width, int& height) {
        std::ifstream in(file, std::ios::binary);
        unsigned char header[24] = {};
        if (!in.read(reinterpret_cast<char*>(header), sizeof header))
            return false;
        auto be32 = [&](int at) {
            return static_cast<int>(static_cast<unsigned>(header[at]) << 24 | header[at + 1] << 16 |
                                    header[at + 2] << 8 | header[at + 3]);
        };
        width = be32(16);
        height = be32(20);
        return true;
    };
    int sheets = 0;
    ASSERT_TRUE(VisitResourceEntries([&](const std::string&, PropertyNode* image) {
        if (image->GetTypeName() != "Image")
            return;
        const int columns = image->HasProperty("columncount") ? image->GetValue("columncount")->ToInt() : 1;
        const int rows = image->HasProperty("rowcount") ? image->GetValue("rowcount")->ToInt() : 1;
        const std::string file = image->GetPropString("file");
        if ((columns <= 1 && rows <= 1) || file.size() < 4 || file.compare(file.size() - 4, 4, ".png") != 0)
            return;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(pngSize(file, width, height)) << file;
        ++sheets;
        EXPECT_EQ(width % columns, 0) << image->GetName() << ": " << width << " pixels in " << columns << " columns";
        EXPECT_EQ(height % rows, 0) << image->GetName() << ": " << height << " pixels in " << rows << " rows";
    }));
    EXPECT_GT(sheets, 0);
}

// A figure's shadow is one picture that lies under the figure's whole
// width: a shadow cut into frames shows only its first slice, a small
// grey wedge beside the feet.
TEST_F(GameData, EveryFiguresShadowLiesUnderItsWholeWidth) {
    auto frame = [](const char* name, int& frames) {
        ResourceImage* resource = LoadedAs<ResourceImage>(name, "delvor", "a figure and its shadow");
        Image* image = resource ? resource->GetImage() : nullptr;
        frames = image ? image->GetFrameCount() : 0;
        return image ? image->GetFrame() : nullptr;
    };
    struct Figure {
        const char* picture;
        const char* shadow;
    };
    const Figure figures[] = {{"VURU_DEFAULT", "SHADOW_VURU"},
                              {"DOVIDI_DEFAULT", "SHADOW_VURU"},
                              {"DIGGER_MALE1_WAIT", "SHADOW_DIGGER"},
                              {"PICKER1_WAIT", "SHADOW_DIGGER"},
                              {"PICKER1_WAIT", "SHADOW_PICKER"}};
    for (const Figure& figure : figures) {
        SCOPED_TRACE(std::string(figure.picture) + " over " + figure.shadow);
        int figureFrames = 0;
        int shadowFrames = 0;
        const ImageFrame* body = frame(figure.picture, figureFrames);
        const ImageFrame* shadow = frame(figure.shadow, shadowFrames);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadowFrames, 1);
        EXPECT_GE(shadow->GetWidth() * 4, body->GetWidth() * 3);
        EXPECT_LE(shadow->GetWidth(), body->GetWidth() * 3 / 2);
    }
}

// The tuning rules the level scene leaves to its data: every random range
// holds a value, every divisor is non-zero, and the artifacts add up.
TEST_F(GameData, EveryLevelsTuningKeepsItsRules) {
    const std::vector<PropertyNode*> levels = LevelScenes();
    for (PropertyNode* level : levels) {
        const std::string name = level->GetName();
        ASSERT_TRUE(level->HasProperty("variables")) << name;
        PropertyVector* vars = level->GetVector("variables");
        auto get = [&](const std::string& key, int fallback) {
            AbstractProperty* value = vars->GetProperty(key);
            return value && value->ToValue() ? value->ToValue()->ToInt() : fallback;
        };
        EXPECT_GT(get("total_seconds", 0), 0) << name;
        EXPECT_GE(get("points_expert", 0), get("points_win", 0)) << name;
        EXPECT_LE(get("min_rocks_per_hole", 0), get("max_rocks_per_hole", 0)) << name;
        EXPECT_LE(get("min_picks_per_rock", 1), get("max_picks_per_rock", 1)) << name;
        EXPECT_GE(get("min_picks_per_rock", 1), 1) << name;
        EXPECT_LE(get("min_excavation_depth", 12), get("max_excavation_depth", 12)) << name;
        EXPECT_GT(get("min_excavation_depth", 12), 0) << name;
        int artifacts = 0;
        int holes = 0;
        for (int k = 1; k <= 8; ++k) {
            const int count = get("num_holes_with_" + std::to_string(k) + "_artifacts", 0);
            artifacts += k * count;
            holes += count;
        }
        EXPECT_LE(holes, 8) << name;
        EXPECT_LE(get("num_artifacts_gold", 0) + get("num_artifacts_silver", 0), artifacts) << name;
    }
    EXPECT_GE(levels.size(), 4u);
    for (const char* key : {"SCORE_ARTIFACT_IN_CRATE_BRONZE", "SCORE_ARTIFACT_IN_CRATE_SILVER", "SCORE_ARTIFACT_IN_CRATE_GOLD"})
        EXPECT_LE(BasicProperties::GetInteger(std::string(key) + "_MIN"), BasicProperties::GetInteger(std::string(key) + "_MAX"))
            << key;
}

// The workers' tuning: at least one picker type, and a picture for every
// picker type and every digger of every colour the days can hire.
TEST_F(GameData, TheWorkersTuningKeepsItsRules) {
    const int types = BasicProperties::GetInteger("NUM_PICKER_TYPES");
    EXPECT_GE(types, 1);
    for (int type = 1; type <= types; ++type)
        LoadedAs<ResourceImage>("PICKER" + std::to_string(type) + "_ASK", "delvor", "picker type");
    const int colours = BasicProperties::GetInteger("NUM_DIGGER_COLORS");
    for (int colour = 1; colour <= colours; ++colour)
        for (const char* gender : {"MALE", "FEMALE"})
            LoadedAs<ResourceImage>("DIGGER_" + std::string(gender) + std::to_string(colour) + "_ASK", "delvor",
                                    "digger colour");
    // A worker in the waiting area is told by its height above this line.
    EXPECT_EQ(BasicProperties::GetInteger("DIGGER_WAITAREA_Y"), BasicProperties::GetInteger("PICKER_WAITAREA_Y"));
    for (const char* key : {"TIME_IDLE_ANIMATION_MAX", "TIME_BLINK_ANIMATION_MAX", "IDLE_FRAMESPEED"})
        EXPECT_GT(BasicProperties::GetInteger(key), 0) << key;
}

// The upgrade shop's master list: known type and country names, texts and
// icons there, every type sold somewhere, hourglasses of one size, and on
// every shop day of every country three upgrades the player cannot own yet.
TEST_F(GameData, TheUpgradeListOffersThreeUpgradesOnEveryShopDay) {
    SmartPtr<PropertyStore> store = LoadStore(Command("upgrades")->GetPropString("file"));
    ASSERT_TRUE(store);
    PropertyNode* list = store->GetNode("upgrades");
    ASSERT_NE(list, nullptr);
    std::set<std::string> ids;
    std::set<int> types;
    int perCountry[DelvorUpgrade::COUNTRY_COUNT + 1] = {};
    for (const SmartPtr<AbstractProperty>& child : *list) {
        ASSERT_EQ(child->GetType(), PROPERTY_NODE);
        PropertyNode* node = child->ToNode();
        const std::string where = "upgrade " + node->GetName();
        EXPECT_EQ(node->GetTypeName(), "DelvorUpgrade") << where;
        EXPECT_TRUE(ids.insert(node->GetName()).second) << where << " twice";
        EXPECT_FALSE(node->GetName().empty()) << "an upgrade without identifier";
        const int type = DelvorUpgrade::GetTypeFromName(node->GetPropString("type"));
        const int country = DelvorUpgrade::GetCountryFromName(node->GetPropString("country"));
        EXPECT_NE(type, 0) << where << ": type \"" << node->GetPropString("type") << "\"";
        EXPECT_NE(country, 0) << where << ": country \"" << node->GetPropString("country") << "\"";
        EXPECT_TRUE(HasType(node->GetPropString("effect"), gamedata::Type::Integer)) << where;
        for (const char* key : {"label", "desc"}) {
            const std::string text = node->GetPropString(key);
            EXPECT_TRUE(BasicProperties::HasString(text) && !BasicProperties::GetString(text).empty())
                << where << ": no text \"" << text << "\"";
        }
        LoadedAs<ResourceImage>(node->GetPropString("image"), "upgrades", where);
        if (type == DelvorUpgrade::TYPE_HOURGLASS) {
            EXPECT_EQ(node->GetPropString("effect"), "30000") << where;
        }
        types.insert(type);
        ++perCountry[country];
    }
    for (int type = 1; type < DelvorUpgrade::TYPE_COUNT; ++type)
        EXPECT_EQ(types.count(type), 1u) << "no upgrade of type " << type;

    const int savedCountry = DelvorMain::m_nCurCountry;
    const int savedDay = DelvorMain::m_nCurDay;
    int shopDays = 0;
    for (int country = 1; country <= DelvorUpgrade::COUNTRY_COUNT; ++country) {
        int owned = 0;  // one bought on each earlier shop day of the country
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            DelvorMain::m_nCurCountry = country;
            DelvorMain::m_nCurDay = day;
            if (!DelvorMain::IsUpgradeShopLevel())
                continue;
            EXPECT_GE(perCountry[country] - owned, 3) << "country " << country << " day " << day;
            ++owned;
            ++shopDays;
        }
    }
    DelvorMain::m_nCurCountry = savedCountry;
    DelvorMain::m_nCurDay = savedDay;
    EXPECT_LE(shopDays, DVUpgradeHandler::MAX_OWNED) << "the profile keeps one record per shop day";

    // The tables' items show the level of the best upgrade of their type.
    for (const char* item : {"OBJ_SIFTER", "OBJ_BRUSH", "OBJ_CANTEEN", "OBJ_SANDWICH", "OBJ_APPLE"})
        for (const char* level : {"_UP1", "_UP2"})
            LoadedAs<ResourceImage>(std::string(item) + level, "delvor", "upgraded item");
}

// ---- The campaign: every day of every country, its tuning and its site.

namespace {

using Box = Region_t<float>;

std::string LevelName(int country, int day) { return "LEVEL" + std::to_string(country) + "_" + std::to_string(day); }

int IntVar(PropertyNode* level, const std::string& key, int fallback) {
    PropertyVector* vars = level->HasProperty("variables") ? level->GetVector("variables") : nullptr;
    AbstractProperty* value = vars ? vars->GetProperty(key) : nullptr;
    return value && value->ToValue() ? value->ToValue()->ToInt() : fallback;
}

float FloatVar(PropertyNode* level, const std::string& key, float fallback) {
    PropertyVector* vars = level->HasProperty("variables") ? level->GetVector("variables") : nullptr;
    AbstractProperty* value = vars ? vars->GetProperty(key) : nullptr;
    return value && value->ToValue() ? value->ToValue()->ToFloat() : fallback;
}

// The holes of a day that take part in it, by number.
std::vector<PropertyNode*> UsableHoles(PropertyNode* level) {
    std::vector<PropertyNode*> holes;
    for (int n = 1; n <= 8; ++n) {
        PropertyNode* hole = FindComponent(level, "HOLE" + std::to_string(n));
        if (hole && hole->GetPropString("startstate") != "inactive")
            holes.push_back(hole);
    }
    return holes;
}

float At(PropertyNode* node, const char* key) { return node->GetValue(key)->ToFloat(); }

bool Overlap(const Box& a, const Box& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

std::string Show(const Box& b) {
    return "(" + std::to_string(static_cast<int>(b.minX)) + "," + std::to_string(static_cast<int>(b.minY)) + ")-(" +
           std::to_string(static_cast<int>(b.maxX)) + "," + std::to_string(static_cast<int>(b.maxY)) + ")";
}

Box Joined(Box a, const Box& b) {
    a.AddPoint(b.minX, b.minY);
    a.AddPoint(b.maxX, b.maxY);
    return a;
}

Box Moved(const Box& b, float x, float y) { return Box(b.minX + x, b.minY + y, b.maxX + x, b.maxY + y); }

Box Grown(const Box& b, float across, float down) {
    return Box(b.minX - across, b.minY - down, b.maxX + across, b.maxY + down);
}

// What keeps clear of the boards the backdrop paints behind the day's
// labels (the boards reach this far around the labels, as
// tools/data/campaign.py paints them), and of each other where it says so.
constexpr float kBoardAcross = 12.0f;
constexpr float kBoardDown = 6.0f;
constexpr float kClearGap = 4.0f;

// The board behind a status label, and a clear gap around it.
Box BoardAndGap(PropertyNode* label) {
    const Box box(At(label, "x"), At(label, "y"), At(label, "x") + At(label, "width"),
                  At(label, "y") + At(label, "height"));
    return Grown(box, kBoardAcross + kClearGap, kBoardDown + kClearGap);
}

// A named box of the site that must stay clear of the others.
struct Part {
    std::string name;
    Box box;
    int hole;  // the hole it belongs to, 0 for none
};

// A balloon a hole can show: the stem of the keys of its offset from the
// hole, its picture, and the layouts of the icons inside it (one icon, or
// two side by side).
struct BalloonPlace {
    const char* place;
    const char* picture;
    std::vector<const char*> layouts;
};
const BalloonPlace kBalloons[] = {
    {"DIGGER_REQBALLOON_LEFT_ONEP", "REQ_SPEECH_LEFT_1P", {"_ONEP"}},
    {"DIGGER_REQBALLOON_RIGHT_ONEP", "REQ_SPEECH_RIGHT_1P", {"_ONEP"}},
    {"DIGGER_REQBALLOON_TWOP", "REQ_SPEECH_2P", {"_TWOP_LEFT", "_TWOP_RIGHT"}},
    {"HOLE_REQBALLOON", "REQ_SPEECH_HOLE", {"_ONEP"}},
    {"VURU_REQBALLOON_LARGE", "REQ_SPEECH_VURU_2ITEM", {"_TWOP_LEFT", "_TWOP_RIGHT"}}};

// What a balloon asks for: the word of its icon's place keys, and its icon.
const std::pair<const char*, const char*> kRequestIcons[] = {
    {"SHOVEL", "REQ_SHOVEL"}, {"PICK", "REQ_PICK"},         {"SIFTER", "REQ_SIFTER"},
    {"BRUSH", "REQ_BRUSH"},   {"BOTTLE", "REQ_BOTTLE"},     {"MEDICINE", "REQ_MEDICINE"},
    {"APPLE", "REQ_APPLE"},   {"SANDWICH", "REQ_SANDWICH"}, {"WATER", "REQ_CANTEEN"}};

float Constant(const std::string& key) { return static_cast<float>(BasicProperties::GetInteger(key)); }

// Where the level shows the time-up cloud; its words lie at its own corner.
constexpr float kCloudX = 36.0f;
constexpr float kCloudY = 0.0f;

}  // namespace

// Every country's days are there, named by country and day, no more; each
// day's introduction fits the day-start dialog and each country its name.
TEST_F(GameData, TheCampaignHoldsEveryDayOfEveryCountry) {
    PropertyNode* scenes = DataManager::g_Instance->GetScenes();
    PropertyNode* dialog = DataManager::g_Instance->GetDialogs()->GetNode("DIALOG_STAGESTART");
    ASSERT_NE(dialog, nullptr);
    PropertyNode* desc = FindComponent(dialog, "STAGE_DESC");
    ASSERT_NE(desc, nullptr);
    int days = 0;
    for (size_t c = 0; c < gamedata::kCountries.size(); ++c) {
        const int country = static_cast<int>(c) + 1;
        const gamedata::Country& info = gamedata::kCountries[c];
        EXPECT_EQ(DelvorMain::GetMaxDayForCountry(country), info.days) << info.upper;
        const std::string name = "TEXT_COUNTRY" + std::to_string(country);
        EXPECT_TRUE(BasicProperties::HasString(name) && !BasicProperties::GetString(name).empty()) << name;
        for (int day = 1; day <= info.days + 1; ++day) {
            const std::string level = LevelName(country, day);
            if (day > info.days) {
                EXPECT_FALSE(scenes->HasProperty(level)) << level << " lies past the country's last day";
                continue;
            }
            ASSERT_TRUE(scenes->HasProperty(level)) << level;
            EXPECT_EQ(scenes->GetNode(level)->GetTypeName(), "SceneGame") << level;
            ++days;
            const std::string key = "TEXT_DAY_START_" + std::to_string(country) + "_" + std::to_string(day);
            ASSERT_TRUE(BasicProperties::HasString(key)) << key;
            SmartPtr<Label> label(new Label(desc));
            label->SetText(BasicProperties::GetString(key));
            label->Update();
            EXPECT_GT(label->GetTextBounds().height, 0.0f) << key;
            EXPECT_LE(label->GetTextBounds().height, At(desc, "height")) << key;
        }
    }
    EXPECT_EQ(days, 60);
    EXPECT_EQ(LevelScenes().size(), 60u);
}

// Each country's section holds its music, backdrop, tables, holes' ground
// and tiles and every find its days can draw; every day's site takes its
// backdrop and tables from its own country.
TEST_F(GameData, EveryCountryHasItsOwnSiteMusicAndFinds) {
    for (size_t c = 0; c < gamedata::kCountries.size(); ++c) {
        const gamedata::Country& info = gamedata::kCountries[c];
        SCOPED_TRACE(info.upper);
        const std::string section = std::string("level_") + info.lower;
        std::string wanted;
        DelvorMain::GetCountrySpecificSection(static_cast<int>(c) + 1, wanted);
        EXPECT_EQ(section, wanted);
        auto* music = LoadedAs<ResourceStream>(std::string("MUSIC_") + info.upper, section, "music");
        if (music && music->GetStream()) {
            const ZQVector<unsigned int>& syncPoints = music->GetStream()->GetSyncPoints();
            const std::vector<unsigned int> points(syncPoints.begin(), syncPoints.end());
            ASSERT_FALSE(points.empty());
            AUSND_STREAM* opened = AUSND_Stream_Open(music->GetFile().c_str(), 0, 0, 0);
            ASSERT_NE(opened, nullptr) << music->GetFile();
            const int lengthMs = AUSND_Stream_GetLengthMs(opened);
            AUSND_Stream_Close(opened);
            EXPECT_GE(lengthMs, 10000);
            EXPECT_LT(points.back() / 44.1, lengthMs);
        }
        for (const char* picture : gamedata::kCountryPictures)
            LoadedAs<ResourceImage>(picture, section, "country picture");
        for (int n = 1; n <= 3; ++n) {
            for (const char* kind : {"BACK", "TILE"})
                LoadedAs<ResourceImage>(std::string("HOLES_") + info.upper + "_" + kind + std::to_string(n), section,
                                        "hole picture");
        }
        const int finds = BasicProperties::GetInteger(std::string("NUM_ARTIFACTS_") + info.upper);
        // A hole draws its find from 1 to at least 3, up to the count.
        EXPECT_GE(finds, std::max(3, info.days)) << "too few finds to grow through the days";
        for (int n = 1; n <= std::max(finds, 3); ++n)
            LoadedAs<ResourceImage>(std::string("ARTIFACT_") + info.upper + std::to_string(n), section, "find");
        for (int day = 1; day <= info.days; ++day) {
            PropertyNode* level = DataManager::g_Instance->GetScenes()->GetNode(LevelName(static_cast<int>(c) + 1, day));
            ASSERT_NE(level, nullptr);
            for (const char* component : {"BG_BACK", "TABLE_VURU", "TABLE_DOVIDI", "TABLE_COOKIE"}) {
                PropertyNode* node = FindComponent(level, component);
                ASSERT_NE(node, nullptr) << level->GetName() << "/" << component;
                EXPECT_EQ(node->GetPropString("section"), section) << level->GetName() << "/" << component;
            }
        }
    }
    LoadedAs<ResourceSound>(gamedata::kWinMusic, gamedata::kWinMusicSection, "the whole dig won");
}

// The rules a day's tuning must keep for it to be playable to the end: every
// usable hole is dealt its finds (else it stays empty yet blocks the paths
// and the all-holes bonus), rocks come with pickers to break them, the
// expert goal lies above the goal, and within a country no day is easier
// than the one before: neither goal falls, which a player would read as a
// mistake. The villain's days lay out something he may steal.
TEST_F(GameData, EveryDayOfTheCampaignIsPlayableAndHarderThanTheLast) {
    int totalFinds = 0;
    for (size_t c = 0; c < gamedata::kCountries.size(); ++c) {
        const int country = static_cast<int>(c) + 1;
        int lastGoal = 0;
        int lastExpert = 0;
        int lastSeconds = 0;
        size_t lastHoles = 0;
        for (int day = 1; day <= gamedata::kCountries[c].days; ++day) {
            PropertyNode* level = DataManager::g_Instance->GetScenes()->GetNode(LevelName(country, day));
            ASSERT_NE(level, nullptr);
            const std::string name = level->GetName();
            int holes = 0;
            int finds = 0;
            for (int k = 1; k <= 8; ++k) {
                const int count = IntVar(level, "num_holes_with_" + std::to_string(k) + "_artifacts", 0);
                holes += count;
                finds += k * count;
            }
            totalFinds += finds;
            const size_t usable = UsableHoles(level).size();
            EXPECT_EQ(static_cast<size_t>(holes), usable) << name << ": hole counts against usable holes";
            EXPECT_GT(usable, 0u) << name;
            const bool rocks = IntVar(level, "max_rocks_per_hole", 0) > 0 || IntVar(level, "min_rocks_per_hole", 0) > 0;
            if (rocks) {
                EXPECT_GE(IntVar(level, "num_pickers", 0), 1) << name << ": rocks but no picker";
            }
            const float chance = FloatVar(level, "rock_chance_per_hole", 0.0f);
            EXPECT_GE(chance, 0.0f) << name;
            EXPECT_LE(chance, 1.0f) << name;
            EXPECT_GE(IntVar(level, "num_diggers_male", 2) + IntVar(level, "num_diggers_female", 0), 1) << name;
            const int goal = IntVar(level, "points_win", 0);
            const int expert = IntVar(level, "points_expert", 0);
            EXPECT_GT(goal, 0) << name;
            EXPECT_LT(goal, expert) << name;
            EXPECT_GE(goal, lastGoal) << name << ": the goal falls";
            EXPECT_GE(expert, lastExpert) << name << ": the expert goal falls";
            EXPECT_GE(IntVar(level, "total_seconds", 0), lastSeconds) << name;
            EXPECT_GE(usable, lastHoles) << name;
            lastGoal = goal;
            lastExpert = expert;
            lastSeconds = IntVar(level, "total_seconds", 0);
            lastHoles = usable;

            const bool villain = level->GetVector("variables")->GetProperty("has_vuvivedod") &&
                                 level->GetVector("variables")->GetProperty("has_vuvivedod")->ToValue()->ToBoolean();
            int loot = 0;
            for (const char* table : {"TABLE_DOVIDI", "TABLE_COOKIE"}) {
                PropertyNode* node = FindComponent(level, table);
                ASSERT_NE(node, nullptr) << name;
                for (const SmartPtr<AbstractProperty>& child : *node->GetVector("children")) {
                    PropertyNode* item = child->ToNode();
                    if (item->GetTypeName() == "DelvorItem" && item->GetPropString("name").find('2') != std::string::npos)
                        ++loot;
                }
            }
            EXPECT_EQ(villain, country >= 3) << name;
            EXPECT_EQ(loot > 0, villain) << name << ": the villain's things to steal";
        }
    }
    // The tutorial works the first day's third and fourth holes.
    PropertyNode* first = DataManager::g_Instance->GetScenes()->GetNode("LEVEL1_1");
    ASSERT_NE(first, nullptr);
    for (const char* hole : {"HOLE3", "HOLE4"})
        EXPECT_NE(FindComponent(first, hole)->GetPropString("startstate"), "inactive") << hole;
    // Every trophy can be earned by the finds of the campaign.
    EXPECT_GE(totalFinds, BasicProperties::GetInteger("TROPHY_NUM_ARTIFACTS_11"));
}

// The note that opens a day explains what comes new that day: the day holds
// what its note names, and no day before it already did. A note that names
// what the shop sells speaks to a player who did not buy it as well.
TEST_F(GameData, EachDaysNoteNamesWhatTheDayBringsFirst) {
    SmartPtr<PropertyStore> store = LoadStore(Command("upgrades")->GetPropString("file"));
    ASSERT_TRUE(store);
    // Each country's upgrades in the shop's order.
    std::vector<std::vector<int>> shop(DelvorMain::COUNTRY_COUNT + 1);
    for (const SmartPtr<AbstractProperty>& child : *store->GetNode("upgrades")) {
        PropertyNode* node = child->ToNode();
        const int country = DelvorUpgrade::GetCountryFromName(node->GetPropString("country"));
        if (country > 0 && country <= DelvorMain::COUNTRY_COUNT)
            shop[country].push_back(DelvorUpgrade::GetTypeFromName(node->GetPropString("type")));
    }
    const int savedCountry = DelvorMain::m_nCurCountry;
    const int savedDay = DelvorMain::m_nCurDay;
    auto shopDay = [](int country, int day) {
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        return DelvorMain::IsUpgradeShopLevel();
    };
    // Whether the day's shop may show an hourglass: the shop shows the first
    // offers its player does not own, one bought on each earlier shop day.
    auto offersHourglass = [&](int country, int day, PropertyNode*) {
        int bought = 0;
        for (int earlier = 1; earlier < day; ++earlier)
            bought += shopDay(country, earlier) ? 1 : 0;
        const std::vector<int>& list = shop[country];
        const auto at = std::find(list.begin(), list.end(), static_cast<int>(DelvorUpgrade::TYPE_HOURGLASS));
        return shopDay(country, day) && at != list.end() && at - list.begin() < DialogUpgrade::ITEM_COUNT + bought;
    };
    auto sprayBottle = [](int, int, PropertyNode* level) {
        PropertyNode* table = FindComponent(level, "TABLE_DOVIDI");
        bool onTable = false;
        for (const SmartPtr<AbstractProperty>& child : *table->GetVector("children"))
            onTable = onTable || child->ToNode()->GetPropString("name") == "ITEM_BOTTLE";
        return onTable && IntVar(level, "spray_bottle", 0) > 0;
    };
    auto pickers = [](int, int, PropertyNode* level) { return IntVar(level, "num_pickers", 0) > 0; };
    auto rocks = [](int, int, PropertyNode* level) {
        return IntVar(level, "max_rocks_per_hole", 0) > 0 &&
               (FloatVar(level, "rock_chance_per_hole", 0.0f) > 0.0f || IntVar(level, "min_rocks_per_hole", 0) > 0);
    };
    struct Novelty {
        const char* word;  // as the note names it, in lower case
        std::function<bool(int, int, PropertyNode*)> holds;
        // Only a player who bought it has it: the note speaks to the others too.
        bool sold = false;
    };
    const std::vector<Novelty> novelties = {{"hourglass", offersHourglass, true},
                                            {"spray bottle", sprayBottle},
                                            {"picker", pickers},
                                            {"rock", rocks}};

    std::vector<std::pair<int, int>> days;  // the campaign's days so far
    std::set<std::string> named;
    for (int country = 1; country <= DelvorMain::COUNTRY_COUNT; ++country) {
        for (int day = 1; day <= DelvorMain::GetMaxDayForCountry(country); ++day) {
            days.push_back({country, day});
            const int tutorial = SceneGame::GetDayStartContextTutorial(country, day);
            if (tutorial < 0)
                continue;
            std::string note = BasicProperties::GetString("TEXT_TUTORIAL_CONTEXT_" + std::to_string(tutorial - 15));
            std::transform(note.begin(), note.end(), note.begin(), [](unsigned char c) { return std::tolower(c); });
            for (const Novelty& novelty : novelties) {
                if (note.find(novelty.word) == std::string::npos)
                    continue;
                named.insert(novelty.word);
                if (novelty.sold) {
                    EXPECT_NE(note.find("if you bought"), std::string::npos)
                        << "the note of " << LevelName(country, day) << " sends every player to the " << novelty.word
                        << ", also one who did not buy it";
                }
                for (const auto& [c, d] : days) {
                    PropertyNode* level = DataManager::g_Instance->GetScenes()->GetNode(LevelName(c, d));
                    ASSERT_NE(level, nullptr) << LevelName(c, d);
                    const bool today = c == country && d == day;
                    EXPECT_EQ(novelty.holds(c, d, level), today)
                        << LevelName(c, d) << (today ? " lacks " : " already has ") << "the " << novelty.word
                        << " that the note of " << LevelName(country, day) << " names";
                }
            }
        }
    }
    DelvorMain::m_nCurCountry = savedCountry;
    DelvorMain::m_nCurDay = savedDay;
    for (const Novelty& novelty : novelties)
        EXPECT_EQ(named.count(novelty.word), 1u) << "no day's note names the " << novelty.word;
}

// On every day's site nothing the player must see or click lies under
// anything else: each usable hole's ground, tiles, meter and every balloon
// it can show keep clear of the other holes' and of the tables with their
// items and makers, the clock, the bin, the menu, Vuru's and the carrier's
// places, and the waiting area, and a few pixels clear of the boards behind
// the day's labels; within a hole the meter, with its arrow at the most it
// swells, keeps a few pixels clear of the stones drawn along the hole's edge
// and clear of the balloons; all of it on screen.
TEST_F(GameData, EveryDaysSiteLeavesWhatThePlayerNeedsClear) {
    auto size = [](const std::string& image, const std::string& section) {
        auto* resource = LoadedAs<ResourceImage>(image, section, "site part");
        const ImageFrame* frame = resource && resource->GetImage() ? resource->GetImage()->GetFrame() : nullptr;
        return frame ? std::pair<float, float>(frame->GetWidth(), frame->GetHeight()) : std::pair<float, float>(0, 0);
    };
    auto constant = [](const char* key) { return static_cast<float>(BasicProperties::GetInteger(key)); };
    auto box = [&](float x, float y, const std::string& image, const std::string& section) {
        const auto [w, h] = size(image, section);
        return Box(x, y, x + w, y + h);
    };
    const auto [workerW, workerH] = size("DIGGER_MALE1_WAIT", "delvor");
    ASSERT_GT(workerH, 0.0f);
    for (PropertyNode* level : LevelScenes()) {
        const std::string name = level->GetName();
        int country = 1;
        int day = 1;
        ASSERT_TRUE(DelvorMain::GetCountryAndDayFromName(name, country, day));
        std::string section;
        DelvorMain::GetCountrySpecificSection(country, section);
        std::string upper;
        DelvorMain::GetCountryResourceName(country, upper);
        std::vector<Part> parts;
        int number = 0;
        for (PropertyNode* hole : UsableHoles(level)) {
            ++number;
            const float x = At(hole, "x");
            const float y = At(hole, "y");
            float groundW = 0.0f;
            float groundH = 0.0f;
            for (int n = 1; n <= 3; ++n) {
                std::string ground = "HOLES_" + upper + "_BACK";
                ground += std::to_string(n);
                const auto [w, h] = size(ground, section);
                groundW = std::max(groundW, w);
                groundH = std::max(groundH, h);
            }
            const float gx = x + constant("HOLE_BACK_DELTA_X");
            const float gy = y + constant("HOLE_BACK_DELTA_Y");
            parts.push_back({hole->GetPropString("name") + " ground", Box(gx, gy, gx + groundW, gy + groundH), number});
            Box stones = DrawnBox(std::string("HOLES_") + upper + "_TILE1", section);
            for (const char* other : {"_TILE2", "_TILE3"})
                stones = Joined(stones, DrawnBox(std::string("HOLES_") + upper + other, section));
            parts.push_back({hole->GetPropString("name") + " tiles", Grown(Moved(stones, gx, gy), kClearGap, 0.0f),
                             number});
            // The arrow beside the gauge swells to twice its size, around
            // its middle, at every depth.
            const float mx = gx + constant("HOLE_METER_X");
            const float my = gy + constant("HOLE_METER_Y");
            const auto [arrowW, arrowH] = size("METER_ARROW", "delvor");
            const float ax = mx + constant("METER_ARROW_ORIGIN_X");
            const float ay = my + constant("METER_ARROW_ORIGIN_Y");
            Box meter = box(mx, my, "METER_BACKGROUND", "delvor");
            meter = Joined(meter, Box(ax - arrowW, ay - arrowH, ax + arrowW, ay + arrowH + constant("METER_DIRT_HEIGHT")));
            parts.push_back({hole->GetPropString("name") + " meter", meter, number});
            for (const BalloonPlace& b : kBalloons) {
                const std::string place = b.place;
                parts.push_back({hole->GetPropString("name") + " " + b.picture,
                                 box(gx + constant((place + "_X").c_str()), gy + constant((place + "_Y").c_str()),
                                     b.picture, "delvor"),
                                 number});
            }
        }
        auto component = [&](const char* what) {
            PropertyNode* node = FindComponent(level, what);
            return node ? node : nullptr;
        };
        for (const char* table : {"TABLE_VURU", "TABLE_DOVIDI", "TABLE_COOKIE"}) {
            PropertyNode* node = component(table);
            ASSERT_NE(node, nullptr) << name << "/" << table;
            const float tx = At(node, "x");
            const float ty = At(node, "y");
            parts.push_back({table, box(tx, ty, node->GetPropString("image"), node->GetPropString("section")), 0});
            if (!node->HasProperty("children"))
                continue;
            for (const SmartPtr<AbstractProperty>& child : *node->GetVector("children")) {
                PropertyNode* piece = child->ToNode();
                if (!piece->HasProperty("image"))
                    continue;
                parts.push_back({std::string(table) + "/" + piece->GetPropString("name"),
                                 box(tx + At(piece, "x"), ty + At(piece, "y"), piece->GetPropString("image"),
                                     piece->GetPropString("section")),
                                 0});
            }
        }
        for (const char* what : {"COOKIE", "CLOCK", "ITEM_BIN_COOKIE", "Menu_Button"}) {
            PropertyNode* node = component(what);
            ASSERT_NE(node, nullptr) << name << "/" << what;
            parts.push_back({what, box(At(node, "x"), At(node, "y"), node->GetPropString("image"),
                                       node->GetPropString("section")),
                             0});
        }
        for (const char* label : {"FUNDS_EARNED_TEXT", "FUNDS_GOAL_TEXT", "DAY_TEXT"}) {
            PropertyNode* node = component(label);
            ASSERT_NE(node, nullptr) << name << "/" << label;
            parts.push_back({std::string("the board/") + label, BoardAndGap(node), 0});
        }
        parts.push_back({"Vuru at home", box(constant("VURU_HOME_X"), constant("VURU_HOME_Y"), "VURU_DEFAULT", "delvor"), 0});
        parts.push_back(
            {"the carrier at home", box(constant("DOVIDI_HOME_X"), constant("DOVIDI_HOME_Y"), "DOVIDI_DEFAULT", "delvor"), 0});
        // The day's crew lines up in the middle of the waiting area, filling
        // from the right (each place is a worker's left edge).
        const int diggers = IntVar(level, "num_diggers_male", 2) + IntVar(level, "num_diggers_female", 0);
        const int pickers = IntVar(level, "num_pickers", 0);
        const float deltaD = constant("DIGGER_WAITAREA_DELTA_X");
        const float deltaP = constant("PICKER_WAITAREA_DELTA_X");
        const float between = constant("BETWEEN_PICKER_DIGGER_WAITAREA_DELTA_X");
        const float row = diggers * deltaD + (pickers > 0 ? (pickers - 1) * deltaP + between : 0.0f);
        const float start = constant("WORKER_WAITAREA_X") +
                            static_cast<float>(static_cast<int>(constant("WORKER_WAITAREA_WIDTH") - row) / 2);
        const float last = pickers > 0 ? (diggers - 1) * deltaD + (pickers - 1) * deltaP + between
                                       : (diggers - 1) * deltaD;
        const float waitY = constant("DIGGER_WAITAREA_Y");
        parts.push_back({"the waiting area", Box(row + start - last, waitY, row + start + workerW, waitY + workerH), 0});

        for (const Part& part : parts) {
            // The boards' margins may run off the screen's edge.
            if (part.name.rfind("the board", 0) == 0)
                continue;
            EXPECT_GE(part.box.minX, 0.0f) << name << ": " << part.name << " " << Show(part.box);
            EXPECT_GE(part.box.minY, 0.0f) << name << ": " << part.name << " " << Show(part.box);
            EXPECT_LE(part.box.maxX, 800.0f) << name << ": " << part.name << " " << Show(part.box);
            EXPECT_LE(part.box.maxY, 600.0f) << name << ": " << part.name << " " << Show(part.box);
        }
        auto isBalloon = [](const Part& p) { return p.name.find("REQ_SPEECH") != std::string::npos; };
        auto ends = [](const Part& p, const char* tail) {
            const std::string t(tail);
            return p.name.size() >= t.size() && p.name.compare(p.name.size() - t.size(), t.size(), t) == 0;
        };
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const Part& a = parts[i];
                const Part& b = parts[j];
                bool clash = false;
                if (a.hole == 0 && b.hole == 0)
                    continue;  // the fixed furniture is checked once, below
                if (a.hole != b.hole) {
                    clash = true;  // another hole's, or the furniture's
                } else {
                    // Within one hole: the meter is clear of the tiles and the balloons.
                    const bool meter = ends(a, " meter") || ends(b, " meter");
                    const bool other = ends(a, " tiles") || ends(b, " tiles") || isBalloon(a) || isBalloon(b);
                    clash = meter && other;
                }
                if (clash) {
                    EXPECT_FALSE(Overlap(a.box, b.box))
                        << name << ": " << a.name << " " << Show(a.box) << " and " << b.name << " " << Show(b.box);
                }
            }
        }
        // The furniture among itself (an item lies on its table, a maker beside it).
        for (size_t i = 0; i < parts.size(); ++i) {
            for (size_t j = i + 1; j < parts.size(); ++j) {
                const Part& a = parts[i];
                const Part& b = parts[j];
                if (a.hole != 0 || b.hole != 0)
                    continue;
                const std::string ta = a.name.substr(0, a.name.find('/'));
                const std::string tb = b.name.substr(0, b.name.find('/'));
                if (ta == tb)
                    continue;
                EXPECT_FALSE(Overlap(a.box, b.box))
                    << name << ": " << a.name << " " << Show(a.box) << " and " << b.name << " " << Show(b.box);
            }
        }
    }
}

// The time-up whistle, its steam and its cloud, drawn where the level shows
// them, keep a few pixels clear of the boards behind the day's labels.
TEST_F(GameData, TheTimeUpWhistleAndCloudKeepClearOfTheStatusBoards) {
    struct Shown {
        const char* picture;
        float x;
        float y;
    };
    const Shown shown[] = {{"WHISTLE_ANIM", 4.0f, 30.0f},
                           {"WHISTLE_STEAM_ANIM", 24.0f, 0.0f},
                           {"WHISTLE_STEAM_TEXT_BUBBLE", kCloudX, kCloudY}};
    for (PropertyNode* level : LevelScenes()) {
        for (const Shown& s : shown) {
            const Box drawn = Moved(DrawnBox(s.picture, "delvor"), s.x, s.y);
            ASSERT_FALSE(drawn.IsEmpty()) << s.picture;
            for (const char* label : {"FUNDS_EARNED_TEXT", "FUNDS_GOAL_TEXT", "DAY_TEXT"}) {
                PropertyNode* node = FindComponent(level, label);
                ASSERT_NE(node, nullptr) << level->GetName() << "/" << label;
                const Box board = BoardAndGap(node);
                EXPECT_FALSE(Overlap(drawn, board))
                    << level->GetName() << ": " << s.picture << " " << Show(drawn) << " and the board behind "
                    << label << " " << Show(board);
            }
        }
    }
}

// After the whistle the cloud stays up while the day waits for the tools
// Vuru asks for: on every day's site the cloud and its words keep a few
// pixels clear of every balloon of every hole in use, icons and all, in
// each place a request puts it.
TEST_F(GameData, TheTimeUpCloudKeepsClearOfEveryRequestBalloon) {
    std::vector<std::pair<std::string, Box>> cloud;
    for (const char* picture : {"WHISTLE_STEAM_TEXT_BUBBLE", "END_GAME_TEXT", "END_GAME_TEXT_NOTASKS"}) {
        const Box drawn = Moved(DrawnBox(picture, "delvor"), kCloudX, kCloudY);
        ASSERT_FALSE(drawn.IsEmpty()) << picture;
        cloud.emplace_back(picture, drawn);
    }
    // Each balloon with every icon it can hold, from the balloon's corner.
    std::vector<Box> balloons;
    for (const BalloonPlace& b : kBalloons) {
        Box drawn = DrawnBox(b.picture, "delvor");
        ASSERT_FALSE(drawn.IsEmpty()) << b.picture;
        for (const char* layout : b.layouts) {
            for (const auto& [word, icon] : kRequestIcons) {
                const std::string stem = std::string("DIGGER_REQBALLOON_REQ_") + word + layout;
                drawn = Joined(drawn, Moved(DrawnBox(icon, "delvor"), Constant(stem + "_X"), Constant(stem + "_Y")));
            }
        }
        balloons.push_back(drawn);
    }
    for (PropertyNode* level : LevelScenes()) {
        std::ostringstream clashes;
        for (PropertyNode* hole : UsableHoles(level)) {
            for (size_t i = 0; i < balloons.size(); ++i) {
                const std::string place = kBalloons[i].place;
                const Box balloon = Moved(balloons[i], At(hole, "x") + Constant(place + "_X"),
                                          At(hole, "y") + Constant(place + "_Y"));
                for (const auto& [picture, drawn] : cloud) {
                    if (Overlap(drawn, Grown(balloon, kClearGap, kClearGap)))
                        clashes << "\n  " << picture << " " << Show(drawn) << " meets " << hole->GetPropString("name")
                                << "'s " << kBalloons[i].picture << " " << Show(balloon);
                }
            }
        }
        EXPECT_EQ(clashes.str(), "") << level->GetName();
    }
}
