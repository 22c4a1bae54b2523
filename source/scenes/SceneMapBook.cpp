// The globe map's book and globe as the play position shows them: the
// country's photo and texts, its days, stars and circle.
#include "source/scenes/SceneMap.h"

#include <algorithm>

#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/ModifierFadeCircle.h"

using namespace ZQ2;

// ---- the book

Modifier* SceneMap::SetupBookAnimation(Modifier* parent, int day) {
    if (!parent) {
        parent = GetNewModifier()->LinkNode(new ModifierDelay(0), this);
        SetAnimating(true);
    }
    m_iAnimState = STATE_CIRCLE;
    Modifier* step = AnimTree::LinkNodeUnder(parent, new ModifierFadeCircle(this, day, true));
    return AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneMap::DoEnableButtons, std::string()));
}

void SceneMap::OnBookButton(BaseObject* scene, BaseObject* sender) {
    auto* self = DynamicCast<SceneMap>(scene);
    auto* button = DynamicCast<GameNode>(sender);
    if (!self || self->m_bAnimating || !button)
        return;
    const int day = button->GetTag();
    if (day < 1 || day > DelvorMain::GetMaxDayForCountry(DelvorMain::m_nCurCountry) ||
        !IsLevelOpen(DelvorMain::m_nCurCountry, day))
        return;
    if (day == DelvorMain::m_nCurDay) {
        self->StartGame();
        return;
    }
    DelvorMain::m_nCurDay = day;
    self->SetupBookAnimation(nullptr, day);
}

void SceneMap::CircleDay(int day) {
    DelvorMain::m_nCurDay = day;
    DelvorMain::m_nPrevDay = day;
    Button* button = GetDayButton(day);
    if (!m_spCircle || !button)
        return;
    m_spCircle->SetX(button->GetX() + static_cast<float>(BasicProperties::GetInteger("MAP_CIRCLE_X")));
    m_spCircle->SetY(button->GetY() + static_cast<float>(BasicProperties::GetInteger("MAP_CIRCLE_Y")));
    m_spCircle->SetVisible(true);
}

Button* SceneMap::GetDayButton(int day) const {
    return day >= 1 && day <= DAY_COUNT ? m_aspDays[day - 1].Get() : nullptr;
}

Sprite* SceneMap::GetExpertStar(int day) const {
    return day >= 1 && day <= DAY_COUNT ? m_aspStars[day - 1].Get() : nullptr;
}

void SceneMap::ShowBook(bool show) {
    const int country = DisplayCountry();
    if (m_spBook) {
        if (Image* photo = MapImage("BOOK_IMAGE_" + CountryKey(country)))
            m_spBook->SetImage(photo);
        m_spBook->SetVisible(show);
    }
    if (m_spCountry) {
        m_spCountry->SetText(BasicProperties::GetString(Numbered("TITLE_MAP_COUNTRY%d", country)));
        m_spCountry->SetVisible(show);
    }
    if (m_spDescription) {
        m_spDescription->SetText(BasicProperties::GetString(Numbered("DESC_MAP_COUNTRY%d", country)));
        m_spDescription->SetVisible(show);
    }
}

void SceneMap::ShowDayButtons() {
    const int country = DisplayCountry();
    const int last = DelvorMain::GetMaxDayForCountry(country);
    for (int day = 1; day <= DAY_COUNT; ++day) {
        Button* button = GetDayButton(day);
        if (!button)
            continue;
        button->SetVisible(day <= last);
        // A day just opened stays shut until its animation shows it.
        button->SetEnabled(IsLevelOpen(country, day) && GetShowNewDayEnabled(country, day));
    }
}

void SceneMap::ShowExpertStars() {
    const int country = DisplayCountry();
    const DelvorPlayer* player = Player();
    for (int day = 1; day <= DAY_COUNT; ++day) {
        Sprite* star = GetExpertStar(day);
        if (!star)
            continue;
        const bool expert = player && player->IsExpertAtLevel(country, day);
        star->SetVisible(expert && ShowThisDayAsExpert(country, day));
        if (expert)
            star->SetCurrentFrame(0);
    }
}

void SceneMap::ShowMap() {
    const int country = DisplayCountry();
    ShowGlobeFrame(GLOBE_FRAMES[country]);
    if (m_spSpot) {
        if (Image* spot = MapImage("GLOBE_SPOT_" + CountryKey(country)))
            m_spSpot->SetImage(spot);
        const float size = m_spGlobe ? m_spGlobe->GetWidth() : 0.0f;
        m_spSpot->SetX(size * 0.5f - m_spSpot->GetWidth() * 0.5f);
        m_spSpot->SetY(size * 0.5f - m_spSpot->GetHeight());
        m_spSpot->SetVisible(true);
    }
    if (m_spPlane) {
        const float size = m_spGlobe ? m_spGlobe->GetWidth() : 0.0f;
        const Point_t<float> parked = PlaneParking(size);
        m_spPlane->SetX(parked.x);
        m_spPlane->SetY(parked.y);
        m_spPlane->SetScaleX(PLANE_SCALE);
        m_spPlane->SetVisible(true);
    }
    ShowBook(true);
    ShowDayButtons();
    ShowExpertStars();
    if (m_spCircle) {
        const int day = DelvorMain::m_nCurDay;
        Button* button = GetDayButton(day);
        m_spCircle->SetVisible(button && day >= 1 && IsLevelOpen(country, day) && GetShowNewDayEnabled(country, day));
        if (button) {
            m_spCircle->SetX(button->GetX() + static_cast<float>(BasicProperties::GetInteger("MAP_CIRCLE_X")));
            m_spCircle->SetY(button->GetY() + static_cast<float>(BasicProperties::GetInteger("MAP_CIRCLE_Y")));
        }
        m_spCircle->SetAlpha(255);
    }
    EnableGlobeButtons(country);
}
