#pragma once
// What the sources of DelvorHole share and nothing else includes: the
// hole's picture section, the worker activities and requests it looks at,
// and small helpers for constants, random draws, upgrades and sprites.
#include <cstdio>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/sprite/Sprite.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/DVUpgradeHandler.h"

namespace delvorhole {

inline constexpr const char* kSection = "delvor";
// The loop count of an animation that runs until it is stopped.
inline constexpr int kEndless = -999;

// Worker activities the hole looks at.
inline constexpr int kWalking = 1;
inline constexpr int kAskingForNeed = 4;
inline constexpr int kWorking = 5;
inline constexpr int kEating = 6;
inline constexpr int kDrinking = 7;
inline constexpr int kDizzy = 8;
inline constexpr int kHypnotised = 9;
inline constexpr int kPanicking = 10;
inline constexpr int kNoRestart = 12;

// Requests the hole and its workers and Vuru use.
inline constexpr int kFood = 8;
inline constexpr int kWater = 9;
inline constexpr int kMedicine = 10;
inline constexpr int kSifter = 4;
inline constexpr int kBrush = 5;
inline constexpr int kBottle = 6;
inline constexpr int kBottleMulti = 7;

// Upgrade types of the tool times and the pick power.
inline constexpr int kUpgradeSift = 8;
inline constexpr int kUpgradeBrush = 9;
inline constexpr int kUpgradePick = 10;

// A value in [min, maxExclusive); an empty range gives min.
inline int Draw(int min, int maxExclusive) {
    if (maxExclusive <= min)
        return min;
    return ZQ2::Random::Instance()->GetInt(min, maxExclusive);
}

inline int Constant(const char* key) { return ZQ2::BasicProperties::GetInteger(key); }

inline float ConstantX(const char* key) { return static_cast<float>(Constant(key)); }

inline int UpgradeValue(int type) {
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    return upgrades ? upgrades->GetCurrentUpgradeValue(type) : 0;
}

inline std::string CountryName() {
    std::string name;
    DelvorMain::GetCountryResourceName(DelvorMain::m_nCurCountry, name);
    return name;
}

inline std::string CountrySection() {
    std::string section;
    DelvorMain::GetCountrySpecificSection(DelvorMain::m_nCurCountry, section);
    return section;
}

inline std::string Numbered(const char* format, const std::string& word, int number) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, format, word.c_str(), number);
    return buffer;
}

inline ZQ2::SmartPtr<ZQ2::Sprite> NewSprite(float x, float y, ZQ2::Image* image) {
    return ZQ2::SmartPtr<ZQ2::Sprite>(new ZQ2::Sprite(x, y, image));
}

inline void Retire(ZQ2::SmartPtr<ZQ2::Sprite>& sprite) {
    if (!sprite)
        return;
    sprite->SetVisible(false);
    sprite->SetObsolete(true);
    sprite = nullptr;
}

}  // namespace delvorhole
