/*
 * Lays out and draws text for a sprite using a Font. Setters and SetProperties store wrap style,
 * alignment, spacing, colours, box limits and the text, and call MarkDirty only when a value
 * actually changes. Render first calls Update, which splits the text into paragraphs and turns
 * each into FontLines in m_DrawSettings by one of three wrap styles. It then positions the lines,
 * clips them to what a layout text allows, and sizes the box, drawing either straight to the
 * target or once into an image in image mode. A small Lua table exposes text and setText, and
 * AddLuaAnimation can schedule a SetText call.
 */
#include "engine/sprite/Label.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Utils.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/AbstractProperty.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/resource/ResourceFont.h"
#include "engine/modifier/ModifierMethodParamRef.h"
#include "engine/script/Lua.h"
#include "engine/sprite/ResourceLookup.h"

namespace ZQ2 {

const RTTI* const Label::rttis[] = {&Sprite::rtti, nullptr};
const RTTI Label::rtti("Label", Label::rttis);

// Pairs the name "Label" with OnData, which builds a Label from property data.
ObjectInitializer Label::m_ObjectInitializer("Label", &Label::OnData);

const char* const Label::g_NewLine = "\n";
const char* const Label::g_DotDotDotString = "...";
// Truncate uses this only when the font has the kEllipsis character, otherwise the three dots.
const char* const Label::g_EllipsisString = "\xE2\x80\xA6";

const char* const PROP_WRAPSTYLE = "wrapstyle";
const char* const PROP_PADSTYLE = "padstyle";
const char* const PROP_ALIGNH = "alignh";
const char* const PROP_AUTOFITHEIGHT = "autofitheight";
const char* const PROP_LINEHEIGHT = "lineheight";
const char* const PROP_CHARSPACING = "charspacing";
const char* const PROP_TEXTID = "textid";
const char* const PROP_TEXT = "text";
const char* const PROP_VALUE = "value";

// SetProperties casts EnumOf's result straight to the matching enum, so the order of these
// keywords goes with the enum order.
const std::string g_WrapStyleKeywords[3] = {"autowidth", "wordwrap", "truncate"};
const std::string g_AlignHKeywords[3] = {"left", "center", "right"};
const std::string g_PaddingStyleKeywords[2] = {"offset", "none"};

namespace {

const char* const kLabelMetatable = "xov.Label";
const char* const kSpriteMetatable = "xov.Sprite";
const char* const kNodeMetatable = "xov.GameNode";
const char* const kLabelClassTable = "Label";
constexpr unsigned long kEllipsis = 0x2026;
// SizeBox caps both sides of the box at this size.
constexpr float kMaxBoxSize = 1024.0f;

// Blanks that a wrapped line's remainder sheds at its start.
bool IsLeadingBlank(unsigned long c) { return c == ' ' || c == '\t' || c == 0x2002 || c == 0x00A0; }

// Returns the text itself when nothing is shed; "  ab" gives first = 2 and so "ab".
UTF8String TrimLeadingBlanks(const UTF8String& text) {
    int first = 0;
    const int length = text.Length();
    while (first < length && IsLeadingBlank(text.GetCharacter(first)))
        ++first;
    return first == 0 ? text : text.SubString(first);
}

// The pieces between newlines; empty pieces are lines, except after the last
// newline.
ZQVector<UTF8String> Paragraphs(const UTF8String& text) {
    ZQVector<UTF8String> pieces;
    size_t start = 0;
    for (;;) {
        // A byte search for '\n' works on UTF-8, since that byte never occurs inside a multibyte
        // character. "a\n\nb\n" gives "a", "" and "b"; empty text gives no pieces.
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            if (start < text.size())
                pieces.push_back(UTF8String(text.substr(start)));
            return pieces;
        }
        pieces.push_back(UTF8String(text.substr(start, end - start)));
        start = end + 1;
    }
}

// The padding direction of the nine named anchors, by anchor value.
constexpr int kPaddingSign[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

// -1 is handed to ParameterToInt as the fallback value.
int EnumOf(PropertyNode* data, const char* key, const std::string* names, int count) {
    return PropertyStore::ParameterToInt(data, key, names, count, -1);
}

// ---- Lua face

Label* CheckLabel(lua_State* L, int most) {
    // luaL_argerror raises a Lua error and does not return, so a bad self or too many arguments
    // stops the call here; most counts self.
    GameNode* node = GameNode::CheckLuaNode(L, 1);
    Label* label = DynamicCast<Label>(node);
    if (!label)
        luaL_argerror(L, 1, "not a Label");
    if (lua_gettop(L) > most)
        luaL_argerror(L, most + 1, "too many arguments");
    return label;
}

int glue_text(lua_State* L) {
    const Label* label = CheckLabel(L, 1);
    const UTF8String& text = label->GetText();
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int glue_setText(lua_State* L) {
    Label* label = CheckLabel(L, 2);
    size_t size = 0;
    const char* text = luaL_checklstring(L, 2, &size);
    // Building from pointer and size keeps any embedded zero bytes of the Lua string.
    label->SetText(std::string(text, size));
    return 1;
}

// The method table that InitializeLuaClass gives to SetupMetatableForObject; the nullptr pair ends
// it.
const luaL_Reg kLabelMethods[] = {{"text", glue_text}, {"setText", glue_setText}, {nullptr, nullptr}};

}  // namespace

Label::Label(AbstractProperty* data) : Sprite(data) {
    // Init runs before SetProperties, so the max width and height start from the sprite's size and
    // the properties can then change them.
    Init();
    if (data)
        SetProperties(data->ToNode());
}

Label::Label(Font* font, float x, float y, float width, float height, eTextWrapStyle wrapStyle)
    : Sprite(x, y, width, height), m_pFont(font), m_eWrapStyle(wrapStyle) {
    Init();
}

Label::~Label() = default;

BaseObject* Label::OnData(AbstractProperty* data) { return new Label(data); }

void Label::Init() {
    // The box limits start as the sprite's own size, and the dirty flag makes the first Update lay
    // the text out.
    m_fMaxWidth = GetWidth();
    m_fMaxHeight = GetHeight();
    m_bTextDirty = true;
    InitializeLuaClass();
}

void Label::InitializeLuaClass() {
    lua_State* L = Lua::g_Instance ? Lua::g_Instance->GetState() : nullptr;
    if (!L)
        return;
    // Sprites have no script class of their own yet; the label then takes
    // the node's methods directly.
    luaL_getmetatable(L, kSpriteMetatable);
    // Only asks whether a sprite metatable is registered; the pop keeps the Lua stack balanced.
    const bool spriteClass = lua_istable(L, -1);
    lua_pop(L, 1);
    SetupMetatableForObject(kLabelMetatable, spriteClass ? kSpriteMetatable : kNodeMetatable, nullptr,
                            kLabelClassTable, kLabelMethods);
}

std::string Label::ToString() const { return Sprite::ToString() + "\"" + m_strText + "\"; "; }

std::string Label::ToStringShort() const { return GameNode::ToStringShort() + "\"" + m_strText + "\"; "; }

void Label::SetProperties(PropertyNode* data) {
    if (!data)
        return;
    // A font is looked up only when both the font and section keys are present.
    if (data->HasProperty(PROP_FONT) && data->HasProperty(PROP_SECTION)) {
        BaseObject* resource =
            ResourceLookup::GetResource(data->GetPropString(PROP_FONT), data->GetPropString(PROP_SECTION));
        SetFont(DynamicCast<Font>(resource));
    }
    // Reads colour keys by layer number until the first missing one, so color0 and color2 without
    // color1 set only layer 0.
    for (int layer = 0;; ++layer) {
        const std::string key = PROP_COLOR + std::to_string(layer);
        if (!data->HasProperty(key))
            break;
        SetLayerColor(data->GetValue(key)->ToInt(), layer);
    }
    if (data->HasProperty(PROP_WRAPSTYLE))
        SetWrapStyle(static_cast<eTextWrapStyle>(EnumOf(data, PROP_WRAPSTYLE, g_WrapStyleKeywords, 3)));
    if (data->HasProperty(PROP_PADSTYLE))
        SetPaddingStyle(static_cast<ePaddingStyle>(EnumOf(data, PROP_PADSTYLE, g_PaddingStyleKeywords, 2)));
    if (data->HasProperty(PROP_ALIGNH))
        SetAlignH(static_cast<eAlignH>(EnumOf(data, PROP_ALIGNH, g_AlignHKeywords, 3)));
    if (data->HasProperty(PROP_AUTOFITHEIGHT))
        SetAutoFitHeight(data->GetValue(PROP_AUTOFITHEIGHT)->ToBoolean());
    if (data->HasProperty(PROP_LINEHEIGHT))
        SetLineHeight(data->GetValue(PROP_LINEHEIGHT)->ToFloat());
    if (data->HasProperty(PROP_CHARSPACING))
        SetExtraCharSpacing(data->GetValue(PROP_CHARSPACING)->ToFloat());
    // Text comes from the first non-empty source among textid (looked up through BasicProperties),
    // text and value; with textid "" and text "Hi" the label shows "Hi".
    const std::string textId = data->GetPropString(PROP_TEXTID);
    if (!textId.empty()) {
        SetText(BasicProperties::GetString(textId));
        return;
    }
    const std::string text = data->GetPropString(PROP_TEXT);
    if (!text.empty()) {
        SetText(text);
        return;
    }
    if (data->HasProperty(PROP_VALUE))
        SetText(data->GetPropString(PROP_VALUE));
}

// ---- settings

void Label::SetAlignH(eAlignH align) {
    // Each setter returns early on an equal value, so reapplying the same settings does not force
    // a new layout.
    if (align == m_eAlignH)
        return;
    m_eAlignH = align;
    MarkDirty();
}

void Label::SetLineHeight(float height) {
    if (height == m_fLineHeight)
        return;
    m_fLineHeight = height;
    MarkDirty();
}

float Label::GetLineHeight() const {
    // A negative line height means "use the font's"; without a font the negative value is returned
    // as it is.
    if (m_pFont && m_fLineHeight < 0.0f)
        return m_pFont->GetLineHeight();
    return m_fLineHeight;
}

void Label::SetExtraCharSpacing(float spacing) {
    if (spacing == m_DrawSettings.GetCharSpacing())
        return;
    m_DrawSettings.SetCharSpacing(spacing);
    MarkDirty();
}

void Label::SetPaddingStyle(ePaddingStyle style) {
    if (style == m_ePaddingStyle)
        return;
    m_ePaddingStyle = style;
    MarkDirty();
}

void Label::SetWrapStyle(eTextWrapStyle style) {
    if (style == m_eWrapStyle)
        return;
    m_eWrapStyle = style;
    MarkDirty();
}

void Label::SetAutoFitHeight(bool fit) {
    if (fit == m_bAutoFitHeight)
        return;
    m_bAutoFitHeight = fit;
    MarkDirty();
}

void Label::SetImageMode(bool imageMode) {
    if (imageMode == m_bImageMode)
        return;
    m_bImageMode = imageMode;
    MarkDirty();
}

void Label::SetMaxWidth(float width) {
    if (width == GetMaxWidth())
        return;
    m_fMaxWidth = width;
    MarkDirty();
}

void Label::SetMaxHeight(float height) {
    if (height == GetMaxHeight())
        return;
    m_fMaxHeight = height;
    MarkDirty();
}

// The anchor feeds rounding and padding in PositionLines, so a change must mark the layout dirty.
void Label::SetAnchorPoint(float x, float y) {
    if (GetAnchorPoint() == AnchorPoint(x, y))
        return;
    Sprite::SetAnchorPoint(x, y);
    MarkDirty();
}

void Label::SetAnchorPoint(const AnchorPoint& anchor) {
    if (GetAnchorPoint() == anchor)
        return;
    Sprite::SetAnchorPoint(anchor);
    MarkDirty();
}

void Label::SetAnchorPoint(eAnchorPoint type) {
    if (GetAnchorPoint().GetType() == type)
        return;
    Sprite::SetAnchorPoint(type);
    MarkDirty();
}

void Label::SetFont(Font* font) {
    // There is no equality check here, so setting the same font still marks the layout dirty.
    m_pFont = font;
    MarkDirty();
}

void Label::SetLayerColor(int color, int layer) {
    if (layer < 0 || layer >= FontDrawSettings::MAX_LAYERS)
        return;
    // GetColor creates an unset layer with colour 0, so setting 0 on an unset layer returns early
    // yet leaves that layer set.
    const int old = GetColor(layer);
    if (old == color)
        return;
    m_DrawSettings.SetLayerColor(layer, color);
    MarkDirty();
}

int Label::GetColor(int layer) {
    if (layer < 0 || layer >= FontDrawSettings::MAX_LAYERS)
        return 0;
    // Writing 0 into an unset layer means HasLayerColor reports it as set afterwards, which
    // changes what GetBackgroundColor picks.
    if (!m_DrawSettings.HasLayerColor(layer))
        m_DrawSettings.SetLayerColor(layer, 0);
    return m_DrawSettings.GetLayerColor(layer);
}

int Label::GetBackgroundColor() const {
    // Without a font, layer 0 or 0 is used. With a font, layer 0 is used only when the font does
    // not use its matte colour; otherwise the matte colour is.
    const bool colorSet = m_DrawSettings.HasLayerColor(0);
    if (!m_pFont)
        return colorSet ? m_DrawSettings.GetLayerColor(0) : 0;
    if (!m_pFont->UsingMatteColor() && colorSet)
        return m_DrawSettings.GetLayerColor(0);
    return m_pFont->GetMatteColor();
}

void Label::SetText(const std::string& text) {
    UTF8String replaced(text);
    // The two characters backslash and n become a real newline, so "a\\nb" is stored as "a"
    // newline "b". The comparison comes after the replacement, so both spellings count as the same
    // text.
    replaced.Replace("\\n", g_NewLine);
    if (replaced == m_strText)
        return;
    m_strText = replaced;
    MarkDirty();
}

void Label::SetLayoutText(const std::string& text) {
    UTF8String replaced(text);
    replaced.Replace("\\n", g_NewLine);
    if (replaced == m_strLayoutText)
        return;
    m_strLayoutText = replaced;
    MarkDirty();
}

bool Label::ShowsPartOfLayoutText() const {
    // True when the shown text is a prefix of the layout text and the style is not truncate.
    // Layout text "Hello world" with text "Hello" lays out the whole phrase and then cuts it, so
    // line breaks stay where the full text puts them.
    return !m_strLayoutText.empty() && m_eWrapStyle != TEXTWRAP_TRUNCATE &&
           m_strText.size() <= m_strLayoutText.size() && m_strLayoutText.compare(0, m_strText.size(), m_strText) == 0;
}

// ---- measuring

float Label::GetStringWidth(const std::string& text, eFontWidth kind, int start, int count) const {
    if (!m_pFont)
        return 0.0f;
    return m_pFont->GetStringWidth(UTF8String(text), m_DrawSettings.GetCharSpacing(), kind, start, count);
}

float Label::GetMaxStringWidth() const {
    float widest = 0.0f;
    for (const FontLine& line : m_DrawSettings.GetLines())
        widest = std::max(widest, line.GetWidth());
    return widest;
}

// ---- layout

void Label::Update() {
    // Layout work happens only while dirty.
    if (!m_bTextDirty)
        return;
    if (!m_pFont) {
        SetImage(nullptr);
        m_TextBounds = Rectangle_t<float>(0.0f, 0.0f, 0.0f, 0.0f);
        m_bTextDirty = false;
        m_bChanged = true;
        return;
    }
    UpdatePositions();
    // A box without width shows nothing, drawn directly or as an image.
    if (m_eWrapStyle != TEXTWRAP_AUTOWIDTH && GetMaxWidth() <= 0.0f) {
        m_DrawSettings.GetLines().clear();
        SetImage(nullptr);
        m_bTextDirty = false;
        return;
    }
    // When SizeBox fails (empty or NaN size, or no image made) the flag stays set, and every later
    // Update lays the text out again.
    m_bTextDirty = !SizeBox();
}

void Label::UpdatePositions() {
    m_DrawSettings.GetLines().clear();
    const bool partShown = ShowsPartOfLayoutText();
    for (const UTF8String& paragraph : Paragraphs(partShown ? m_strLayoutText : m_strText)) {
        switch (m_eWrapStyle) {
        case TEXTWRAP_AUTOWIDTH:
            AddLine(paragraph);
            break;
        case TEXTWRAP_WORDWRAP:
            WordWrap(paragraph);
            break;
        case TEXTWRAP_TRUNCATE:
            Truncate(paragraph);
            break;
        default:
            break;
        }
    }
    PositionLines();
    if (partShown)
        CutLinesToShownText();
}

// The lines are pieces of the whole text in order, apart only by the
// newlines and the blanks a wrap drops: each is found after the one before
// and keeps what of it the shown text reaches.
void Label::CutLinesToShownText() {
    // Example: layout "Hello world" wrapped as "Hello" and "world", shown text "Hello w" (7
    // bytes). The first line is found at 0 and keeps min(5, 7) = 5, so it is unchanged. The second
    // is found from 5 at 6 and keeps min(5, 7 - 6) = 1, giving "w", whose width is measured again.
    const size_t shown = m_strText.size();
    size_t from = 0;
    for (FontLine& line : m_DrawSettings.GetLines()) {
        const std::string& text = line.GetText();
        const size_t at = m_strLayoutText.find(text, from);
        // A line not found is left whole, and the search start does not move.
        if (at == std::string::npos)
            continue;
        from = at + text.size();
        const size_t keep = shown <= at ? 0 : std::min(text.size(), shown - at);
        if (keep == text.size())
            continue;
        line.SetText(UTF8String(text.substr(0, keep)));
        line.SetWidth(GetStringWidth(line.GetText(), FONTWIDTH_BOX, 0, -1));
    }
}

void Label::AddLine(const UTF8String& text) { m_DrawSettings.AddLine(FontLine(text, 0.0f, Point_t<float>(0, 0))); }

// Measures ever longer prefixes of the rest. A break candidate lies before breaking whitespace, or
// after a '-' not followed by a digit. At the first prefix that no longer fits, the last candidate
// is used; with none, the rest breaks after its longest fitting prefix, at least one character.
// Example: "ab cd" where three characters fit: the space gives breakAt 2, "ab c" fails, the line
// is "ab", and " cd" is trimmed to "cd", which fits.
void Label::WordWrap(const UTF8String& paragraph) {
    const float maxWidth = GetMaxWidth();
    auto fits = [&](const UTF8String& s, int count) { return GetStringWidth(s, FONTWIDTH_BOX, 0, count) <= maxWidth; };
    if (paragraph.empty() || fits(paragraph, -1)) {
        AddLine(paragraph);
        return;
    }
    UTF8String rest = paragraph;
    for (;;) {
        if (fits(rest, -1)) {
            rest = TrimLeadingBlanks(rest);
            if (!rest.empty())
                AddLine(rest);
            return;
        }
        const int length = rest.Length();
        int breakAt = 1;
        bool found = false;
        for (int i = 1; i <= length; ++i) {
            if (!fits(rest, i)) {
                if (found)
                    break;
                // Steps back from the first prefix that does not fit to the longest one that does,
                // down to one character, so each pass makes progress.
                while (i >= 2 && !fits(rest, i))
                    --i;
                breakAt = std::max(i, 1);
                break;
            }
            if (i >= length)
                continue;
            const unsigned long next = rest.GetCharacter(i);
            if (Utils::IsBreakingWhitespace(next)) {
                breakAt = i;
                found = true;
            } else if (next == '-') {
                // A '-' directly before a digit reads as a minus sign, so "-5" is never split.
                const bool minusSign = i + 1 < length && rest.GetCharacter(i + 1) >= '0' && rest.GetCharacter(i + 1) <= '9';
                if (!minusSign) {
                    breakAt = i + 1;
                    found = true;
                }
            }
        }
        AddLine(rest.SubString(0, breakAt));
        if (length <= breakAt)
            return;
        rest = TrimLeadingBlanks(rest.SubString(breakAt));
    }
}

// Keeps the longest prefix that, with the ellipsis appended, still fits. It skips lengths ending
// in a space, so "Hello world" gives "Hello…" when "Hello w…" is too wide. If even one character
// plus the ellipsis is too wide, an empty line is added.
void Label::Truncate(const UTF8String& paragraph) {
    const float maxWidth = GetMaxWidth();
    if (paragraph.empty() || GetStringWidth(paragraph, FONTWIDTH_BOX, 0, -1) <= maxWidth) {
        AddLine(paragraph);
        return;
    }
    const char* ellipsis = m_pFont->HasCharacter(kEllipsis) ? g_EllipsisString : g_DotDotDotString;
    const int length = paragraph.Length();
    UTF8String best;
    for (int n = 1; n <= length; ++n) {
        while (n <= length && Utils::IsSpace(paragraph.GetCharacter(n - 1)))
            ++n;
        if (n > length)
            break;
        const UTF8String candidate = paragraph.SubString(0, n) + ellipsis;
        if (GetStringWidth(candidate, FONTWIDTH_BOX, 0, -1) > maxWidth)
            break;
        best = candidate;
    }
    AddLine(best);
}

void Label::PositionLines() {
    ZQVector<FontLine>& lines = m_DrawSettings.GetLines();
    const float lineHeight = GetLineHeight();
    // Every line but the last adds a full line height and the last adds the character height;
    // three lines at 20 with character height 16 give 56.
    const float textHeight = lineHeight * static_cast<float>(lines.size() - 1) + m_pFont->GetCharHeight();
    float widest = 0.0f;
    for (int k = 0; k < lines.size(); ++k) {
        FontLine& line = lines[k];
        line.SetWidth(GetStringWidth(line.GetText(), FONTWIDTH_BOX, 0, -1));
        line.SetPosition(0.0f, static_cast<float>(k) * lineHeight);
        widest = std::max(widest, line.GetWidth());
    }
    const bool roundDown = GetAnchorPoint().IsRoundDown();
    for (FontLine& line : lines) {
        float x = 0.0f;
        if (m_eAlignH == ALIGNH_CENTER)
            x = (widest - line.GetWidth()) * 0.5f;
        else if (m_eAlignH == ALIGNH_RIGHT)
            x = widest - line.GetWidth();
        float y = line.GetPosition().y;
        if (roundDown) {
            x = std::floor(x);
            y = std::floor(y);
        }
        line.SetPosition(x, y);
    }
    m_TextBounds.width = widest;
    m_TextBounds.height = textHeight;
    const int anchor = GetAnchorPoint().GetType();
    // With offset padding, the bounds shift by the font's padding in the anchor's direction. For
    // an anchor whose kPaddingSign entry is {1, 1}, padding 2 gives x = 2 and y = 2.
    if (m_ePaddingStyle == PADDINGSTYLE_OFFSET && anchor >= ANCHOR_TOPLEFT && anchor <= ANCHOR_BOTTOMRIGHT) {
        const float padding = m_pFont->GetPadding();
        m_TextBounds.x = padding * static_cast<float>(kPaddingSign[anchor][0]);
        m_TextBounds.y = padding * static_cast<float>(kPaddingSign[anchor][1]);
    } else {
        m_TextBounds.x = 0.0f;
        m_TextBounds.y = 0.0f;
    }
    m_bChanged = true;
}

// Width is clamped to the max width unless autowidth, and height to the max height unless
// auto-fit. Both are capped at kMaxBoxSize and rounded up, so 120.4 against a max of 100 gives
// 100, and 30.2 gives 31.
bool Label::SizeBox() {
    float width = m_TextBounds.width;
    if (m_eWrapStyle != TEXTWRAP_AUTOWIDTH && width > GetMaxWidth())
        width = GetMaxWidth();
    float height = m_TextBounds.height;
    if (!m_bAutoFitHeight && height > GetMaxHeight())
        height = GetMaxHeight();
    // A NaN size (from a NaN line height or box) is refused like an empty one.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        SetImage(nullptr);
        return false;
    }
    width = std::min(width, kMaxBoxSize);
    height = std::min(height, kMaxBoxSize);
    SetDimension(std::ceil(width), std::ceil(height));
    // Outside image mode sizing alone is success; in image mode the result of rendering decides
    // it.
    if (!m_bImageMode)
        return true;
    return RenderIntoImage(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

bool Label::RenderIntoImage(int width, int height) {
    if (!Renderer::g_Instance)
        return false;
    SmartPtr<Image> image(Renderer::g_Instance->CreateImageUnmanaged(width, height, true, 1, 1));
    if (!image)
        return false;
    // The image is attached before graphics are created, so a later failure still leaves this new
    // image on the sprite.
    SetImage(image.Get());
    SmartPtr<Graphics> graphics(image->CreateGraphics());
    if (!graphics)
        return false;
    graphics->BeginBatch();
    graphics->SetColor(GetBackgroundColor());
    graphics->SetAlpha(0);
    // Clearing with the background colour at alpha 0 leaves transparent pixels that still carry
    // that colour; the font is then drawn at alpha 255 in the max-alpha blend mode.
    graphics->Clear();
    graphics->SetBlendMode(BLENDMODE_BLEND_MAX_ALPHA);
    graphics->SetAlpha(255);
    m_pFont->Render(graphics.Get(), m_DrawSettings);
    return graphics->EndBatch();
}

void Label::Render(Graphics* graphics) {
    // Update runs first, so whatever the frame draws reflects the latest settings.
    Update();
    if (m_bImageMode) {
        Sprite::Render(graphics);
        return;
    }
    if (!m_pFont || m_DrawSettings.GetLines().empty())
        return;
    graphics->SetSettings(*this);
    m_pFont->Render(graphics, m_DrawSettings);
    graphics->SetDrawnFlag(1);
    m_bChanged = false;
}

// After the base animation, a string or number under "text" in the table on top of the stack adds
// a modifier that calls SetText with it over durationMs. It returns the newest linked modifier, or
// the base's result when there is none.
Modifier* Label::AddLuaAnimation(lua_State* L, int durationMs) {
    Modifier* last = Sprite::AddLuaAnimation(L, durationMs);
    if (!L || !lua_istable(L, -1))
        return last;
    lua_pushliteral(L, "text");
    lua_rawget(L, -2);
    size_t length = 0;
    // lua_isstring also accepts numbers, and lua_tolstring then gives their string form.
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    const std::string value = text ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    if (!text)
        return last;
    Modifier* step = new ModifierMethodParamRef<Label, std::string>(this, &Label::SetText, value);
    if (Modifier* linked = AddLuaModifier(step, durationMs))
        last = linked;
    return last;
}

}  // namespace ZQ2
