#pragma once
// Pictures made up on demand while one lives, each of its own, so that a
// test can tell which picture a sprite shows. Shapes says which pictures it
// makes and at what size: Key(name, section) names a picture asked for
// (empty for one left to other sources) and Make(name) makes it.
#include <map>
#include <string>

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/sprite/ResourceLookup.h"

namespace gametest {

template <class Shapes>
class MadePictures {
public:
    MadePictures() { ZQ2::ResourceLookup::SetImageSource(&Find); }
    ~MadePictures() {
        ZQ2::ResourceLookup::SetImageSource(nullptr);
        s_Pictures.clear();
    }
    MadePictures(const MadePictures&) = delete;
    MadePictures& operator=(const MadePictures&) = delete;

    // The key the picture was made by; empty for null or a stranger.
    static std::string NameOf(const ZQ2::Image* image) {
        for (const auto& [key, picture] : s_Pictures)
            if (image && picture.Get() == image)
                return key;
        return std::string();
    }

    // Whether the picture of that key was asked for.
    static bool WasMade(const std::string& key) { return s_Pictures.count(key) > 0; }

private:
    static ZQ2::Image* Find(const std::string& name, const std::string& section, const std::string*) {
        const std::string key = Shapes::Key(name, section);
        if (key.empty())
            return nullptr;
        ZQ2::SmartPtr<ZQ2::Image>& picture = s_Pictures[key];
        if (!picture)
            picture = Shapes::Make(name);
        return picture.Get();
    }

    static inline std::map<std::string, ZQ2::SmartPtr<ZQ2::Image>> s_Pictures;
};

}  // namespace gametest
