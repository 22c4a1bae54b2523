/*
 * Types a label's text in over time. The constructor saves the full text, hands it to the label as
 * layout text, and empties the label. Each expired countdown shows one more UTF-8 character. At
 * the end, Tick puts back the full text and clears the layout text.
 */
#include "source/scenes/ModifierTypeText.h"

#include "engine/io/BasicProperties.h"
#include "engine/sprite/Label.h"

const ZQ2::RTTI* const ModifierTypeText::rttis[] = {&ZQ2::Modifier::rtti, nullptr};
const ZQ2::RTTI ModifierTypeText::rtti("ModifierTypeText", ModifierTypeText::rttis);

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

ModifierTypeText::ModifierTypeText(ZQ2::Label* label, bool vignette) : m_spLabel(label) {
    m_nOptions |= OPTION_BLOCKING;
    m_iLetterTime = ZQ2::BasicProperties::GetInteger(vignette ? "TIME_TYPING_RATE_PER_LETTER_VIGNETTE"
                                                              : "TIME_TYPING_RATE_PER_LETTER");
    m_iCountdown = m_iLetterTime;
    if (!m_spLabel)
        return;
    m_strText = m_spLabel->GetText();
    // The lines break and stand from the first letter where the whole
    // text's will: a word that comes does not jump to the next line, nor a
    // centred line sideways.
    m_spLabel->SetLayoutText(m_strText);
    m_spLabel->SetText(std::string());
    m_spLabel->SetVisible(true);
}

std::size_t ModifierTypeText::BytesOfCharacters(const std::string& text, std::size_t count) {
    std::size_t bytes = 0;
    // Each character takes its lead byte and then skips any continuation bytes. A count past the
    // end returns the text's size. Example: "aé", with é as two bytes, gives 3 for a count of 2.
    for (std::size_t n = 0; n < count && bytes < text.size(); ++n) {
        ++bytes;
        while (bytes < text.size() && IsContinuationByte(text[bytes]))
            ++bytes;
    }
    return bytes;
}

void ModifierTypeText::Tick(int elapsedMs) {
    // Without a label the modifier ends on its first tick.
    if (!m_spLabel) {
        EndModifier();
        return;
    }
    m_iCountdown -= elapsedMs;
    if (m_iCountdown > 0)
        return;
    ++m_iShown;
    const std::size_t bytes = BytesOfCharacters(m_strText, m_iShown);
    m_spLabel->SetText(m_strText.substr(0, bytes));
    m_iCountdown += m_iLetterTime;
    // Empty text ends the modifier on the first expiry, since 0 >= 0. Clearing the layout text
    // leaves the label to lay out its own text.
    if (bytes >= m_strText.size()) {
        m_spLabel->SetText(m_strText);
        m_spLabel->SetLayoutText(std::string());
        EndModifier();
    }
}
