#pragma once
// A text of a story page. With the display type "typing" it types itself in
// when its page shows; otherwise it is a plain label.
#include <string>

#include "engine/io/ObjectInitializer.h"
#include "engine/sprite/Label.h"

class StoryText : public ZQ2::Label {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    explicit StoryText(ZQ2::AbstractProperty* data);
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    const std::string& GetDisplayType() const { return m_strDisplayType; }
    bool IsTyping() const { return m_strDisplayType == "typing"; }
    // The text as the data gives it, whatever part of it typing shows now.
    const std::string& GetFullText() const { return m_strFullText; }

private:
    std::string m_strDisplayType;
    std::string m_strFullText;
};
