#pragma once
// Types a label's text in, one character per letter time, so that a story
// reads as if written while the player watches. A character of several
// bytes appears whole, and the lines are those of the whole text from the
// first letter on.
#include <string>

#include "engine/core/SmartPtr.h"
#include "engine/modifier/Modifier.h"

namespace ZQ2 {
class Label;
}

class ModifierTypeText : public ZQ2::Modifier {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    // Empties and shows the label at once; vignette picks the vignettes'
    // letter time over the general one.
    ModifierTypeText(ZQ2::Label* label, bool vignette);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Tick(int elapsedMs) override;

    // The length in bytes of the first count characters of text (UTF-8).
    static std::size_t BytesOfCharacters(const std::string& text, std::size_t count);

    const std::string& GetFullText() const { return m_strText; }
    std::size_t GetShownCharacters() const { return m_iShown; }

private:
    ZQ2::SmartPtr<ZQ2::Label> m_spLabel;
    std::string m_strText;
    std::size_t m_iShown = 0;
    int m_iLetterTime;
    int m_iCountdown;
};
