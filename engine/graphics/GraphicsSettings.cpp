/*
 * Keeps one drawing's settings and builds, only when read, the matrix that places its polygon.
 * Setters of placing values mark the matrix stale, UpdateTransformations rebuilds it on the next
 * read, and the inverse is built only when GetInvTransformationMatrix asks for it. The image frame
 * and polygon are held by reference count through Share, while a rectangle polygon the settings
 * made itself is reset in place rather than replaced. Changes that can alter the plain path's look
 * call ForgetPlainLook, so that the look is worked out anew before the next plain draw.
 */
#include "engine/graphics/GraphicsSettings.h"

#include <cmath>

#include "engine/graphics/ImageFrame.h"
#include "engine/math/GameMath.h"
#include "engine/math/PolygonF.h"

namespace ZQ2 {

// The record's parent list names Interface and ends with a null entry.
const RTTI* const GraphicsSettings::rttis[] = {&Interface::rtti, nullptr};
const RTTI GraphicsSettings::rtti("GraphicsSettings", GraphicsSettings::rttis);

namespace {

constexpr float kFullTurn = 6.2831855f;

bool Exceeds(float value) { return std::fabs(value) > GameMath::SMALL_FLOAT; }

// The rotation's distance from the nearest whole turn, so that a turn just
// short of 2 pi counts as no turn as much as one just past it.
float RotationOffTurn(float rotation) {
    // fmod keeps the sign of rotation, so r lies strictly between -2 pi and 2 pi; the folds bring
    // it within half a turn of zero. For example, 4.0 becomes 4.0 - 6.2831855 = -2.2831855, and a
    // rotation just under 2 pi becomes a tiny negative value.
    float r = std::fmod(rotation, kFullTurn);
    if (r > kFullTurn / 2.0f)
        r -= kFullTurn;
    else if (r < -kFullTurn / 2.0f)
        r += kFullTurn;
    return r;
}

// Releases the old object and takes a reference on the new one, where either may be null.
// Returning early on the same pointer keeps a Release from dropping the object that is about to be
// stored again.
template <class T>
void Share(T*& slot, T* object) {
    if (slot == object)
        return;
    if (object)
        object->AddRef();
    if (slot)
        slot->Release();
    slot = object;
}

}  // namespace

GraphicsSettings::GraphicsSettings() = default;

// The copy shares the other's frame and polygon, and SetPolygon marks the polygon as shared. A
// later SetPolygon(rect) on the copy therefore makes its own polygon rather than resetting the one
// both hold.
GraphicsSettings::GraphicsSettings(const GraphicsSettings& other) : Interface(other) {
    CopyValues(other);
    CopyMatrices(other);
}

GraphicsSettings& GraphicsSettings::operator=(const GraphicsSettings& other) {
    if (this == &other)
        return *this;
    CopyValues(other);
    CopyMatrices(other);
    return *this;
}

// The stale flags travel with the matrices, so the copy's cache is exactly as fresh as the
// source's.
void GraphicsSettings::CopyMatrices(const GraphicsSettings& other) {
    m_Matrix = other.m_Matrix;
    m_InvMatrix = other.m_InvMatrix;
    m_bHasTransformation = other.m_bHasTransformation;
    m_bDirty = other.m_bDirty;
    m_bInvDirty = other.m_bInvDirty;
}

GraphicsSettings::~GraphicsSettings() { ReleaseObjects(); }

// The matrices are left as they are; SetSettings marks them stale afterwards, while the copy
// constructor and operator= copy them with CopyMatrices.
void GraphicsSettings::CopyValues(const GraphicsSettings& s) {
    ForgetPlainLook();
    m_nColor = s.m_nColor;
    m_nAlpha = s.m_nAlpha;
    m_fScaleU = s.m_fScaleU;
    m_fScaleV = s.m_fScaleV;
    m_FlipFlags = s.m_FlipFlags;
    m_eBlendMode = s.m_eBlendMode;
    m_bUseAlphaChannel = s.m_bUseAlphaChannel;
    m_bUseColorToFillPolygon = s.m_bUseColorToFillPolygon;
    SetImageFrame(s.GetImageFrame());
    SetPolygon(s.m_pPolygon);
    m_fSkewX = s.m_fSkewX;
    m_fSkewY = s.m_fSkewY;
    m_fScaleX = s.m_fScaleX;
    m_fScaleY = s.m_fScaleY;
    m_fRotation = s.m_fRotation;
    m_AnchorPoint = s.m_AnchorPoint;
    m_PivotPoint = s.m_PivotPoint;
    m_bLinkAnchorAndPivot = s.m_bLinkAnchorAndPivot;
}

void GraphicsSettings::ReleaseObjects() {
    Share<ImageFrame>(m_pImageFrame, nullptr);
    Share<PolygonF>(m_pPolygon, nullptr);
    m_bSharedPolygon = false;
}

// Only values are taken, and m_bDirty makes the next read rebuild the placement from them.
void GraphicsSettings::SetSettings(const GraphicsSettings& s) {
    if (this == &s)
        return;
    CopyValues(s);
    m_bDirty = true;
}

// Releases the frame and polygon and returns every placing value, look value and matrix to its
// default, leaving the matrix marked stale.
void GraphicsSettings::ResetSettings() {
    ForgetPlainLook();
    ReleaseObjects();
    m_fSkewX = 0.0f;
    m_fSkewY = 0.0f;
    m_fScaleX = 1.0f;
    m_fScaleY = 1.0f;
    m_fRotation = 0.0f;
    m_AnchorPoint = AnchorPoint(ANCHOR_TOPLEFT, 0.0f, 0.0f);
    m_PivotPoint = AnchorPoint(ANCHOR_TOPLEFT, 0.0f, 0.0f);
    m_bLinkAnchorAndPivot = true;
    m_Matrix = Matrix3x3::IdentityMatrix;
    m_InvMatrix = Matrix3x3::IdentityMatrix;
    m_bHasTransformation = false;
    m_bDirty = true;
    m_nColor = DEFAULT_COLOR;
    m_nAlpha = DEFAULT_ALPHA;
    m_fScaleU = 1.0f;
    m_fScaleV = 1.0f;
    m_FlipFlags = BitFlags_t<eFlipImage>();
    m_eBlendMode = BLENDMODE_BLEND;
    m_bUseAlphaChannel = true;
    m_bUseColorToFillPolygon = false;
}

int GraphicsSettings::GetImageFrameWidth() const { return m_pImageFrame ? m_pImageFrame->GetWidth() : 0; }

int GraphicsSettings::GetImageFrameHeight() const { return m_pImageFrame ? m_pImageFrame->GetHeight() : 0; }

// The anchor is not tested here: ComposeDestPolyMatrix applies it as a separate move, so an
// anchored sprite at the origin still gets the identity.
bool GraphicsSettings::NeedsTransformation() const {
    return Exceeds(GetDestX()) || Exceeds(GetDestY()) || Exceeds(m_fSkewX) || Exceeds(m_fSkewY) ||
           Exceeds(m_fScaleX - 1.0f) || Exceeds(m_fScaleY - 1.0f) || Exceeds(RotationOffTurn(m_fRotation));
}

void GraphicsSettings::UpdateTransformations() const {
    if (!m_bDirty)
        return;
    m_bDirty = false;
    // With nothing to place, the inverse is also the identity and is marked fresh, so
    // GetInvTransformationMatrix builds nothing.
    if (!NeedsTransformation()) {
        m_Matrix = Matrix3x3::IdentityMatrix;
        m_InvMatrix = Matrix3x3::IdentityMatrix;
        m_bHasTransformation = false;
        m_bInvDirty = false;
        return;
    }
    m_bHasTransformation = true;
    // The pivot is passed relative to the anchor, as GetTransformationPivotPoint works it out.
    Matrix3x3::BuildTransformationMatrix(m_Matrix, GetDestX(), GetDestY(), GetTransformationPivotPoint(), m_fRotation,
                                         m_fScaleX, m_fScaleY, m_fSkewX, m_fSkewY);
    // Only hit tests ask for the inverse; every drawn frame moves sprites.
    m_bInvDirty = true;
}

bool GraphicsSettings::IsTransformCoordiantes() const {
    UpdateTransformations();
    return m_bHasTransformation;
}

bool GraphicsSettings::CreateDestPolyMatrix(Matrix3x3& m) const { return ComposeDestPolyMatrix(m, false); }

// The identity times the placement is the placement, element for element.
bool GraphicsSettings::ComposeDestPolyMatrix(Matrix3x3& m, bool identity) const {
    bool changed = false;
    if (IsTransformCoordiantes()) {
        if (identity)
            m = m_Matrix;
        else
            m *= m_Matrix;
        changed = true;
    }
    const float ax = m_AnchorPoint.GetX();
    const float ay = m_AnchorPoint.GetY();
    if (Exceeds(ax) || Exceeds(ay)) {
        Matrix3x3 move;
        Matrix3x3::MakeTranslationMatrix(move, -ax, -ay);
        m *= move;
        changed = true;
    }
    return changed;
}

// Brings s's matrix up to date, copies it and marks this object's matrix fresh, so its own values
// do not rebuild it until one of them changes. The inverse is left to be built from this object's
// own values.
void GraphicsSettings::TakePlacementOf(const GraphicsSettings& s) {
    if (this == &s)
        return;
    s.UpdateTransformations();
    m_Matrix = s.m_Matrix;
    m_bHasTransformation = s.m_bHasTransformation;
    m_bDirty = false;
    m_bInvDirty = true;
}

const Matrix3x3& GraphicsSettings::GetTransformationMatrix() const {
    UpdateTransformations();
    return m_Matrix;
}

const Matrix3x3& GraphicsSettings::GetInvTransformationMatrix() const {
    UpdateTransformations();
    if (m_bInvDirty) {
        m_bInvDirty = false;
        // The inverse is built from the values directly rather than by inverting m_Matrix.
        Matrix3x3::BuildInvTransformationMatrix(m_InvMatrix, GetDestX(), GetDestY(), GetTransformationPivotPoint(),
                                                m_fRotation, m_fScaleX, m_fScaleY, m_fSkewX, m_fSkewY);
    }
    return m_InvMatrix;
}

// Placing values mark the matrices stale only when they really change. A
// turn, scale or skew also decides whether the plain path may draw the look.
void GraphicsSettings::SetPlacingValue(float& field, float value) {
    // Exact comparison, so setting an unchanged value keeps both the cached matrix and the cached
    // look.
    if (value == field)
        return;
    field = value;
    m_bDirty = true;
    ForgetPlainLook();
}

void GraphicsSettings::SetSkewX(float skew) { SetPlacingValue(m_fSkewX, skew); }

void GraphicsSettings::SetSkewY(float skew) { SetPlacingValue(m_fSkewY, skew); }

void GraphicsSettings::SetScaleX(float scale) { SetPlacingValue(m_fScaleX, scale); }

void GraphicsSettings::SetScaleY(float scale) { SetPlacingValue(m_fScaleY, scale); }

void GraphicsSettings::SetScale(float scale) {
    SetScaleX(scale);
    SetScaleY(scale);
}

void GraphicsSettings::SetRotation(float rotation) { SetPlacingValue(m_fRotation, rotation); }

void GraphicsSettings::SetAnchorPoint(float x, float y) {
    // Returns early only when the anchor is already free at that very spot; a linked pivot follows
    // any move.
    if (m_AnchorPoint.GetType() == ANCHOR_FREE && m_AnchorPoint.GetX() == x && m_AnchorPoint.GetY() == y)
        return;
    m_bDirty = true;
    m_AnchorPoint.SetPosition(x, y);
    if (m_bLinkAnchorAndPivot)
        m_PivotPoint.SetPosition(x, y);
}

void GraphicsSettings::SetAnchorPoint(const AnchorPoint& anchor) {
    if (!(m_AnchorPoint != anchor))
        return;
    m_bDirty = true;
    m_AnchorPoint = anchor;
    if (m_bLinkAnchorAndPivot)
        m_PivotPoint = anchor;
}

// Aligns to the frame's size, which is 0 by 0 when there is no frame; always marks the matrix
// stale.
void GraphicsSettings::SetAnchorPoint(eAnchorPoint type) {
    m_bDirty = true;
    const auto width = static_cast<float>(GetImageFrameWidth());
    const auto height = static_cast<float>(GetImageFrameHeight());
    m_AnchorPoint.SetType(type);
    m_AnchorPoint.AlignToAnchorType(width, height);
    if (!m_bLinkAnchorAndPivot)
        return;
    m_PivotPoint.SetType(type);
    m_PivotPoint.AlignToAnchorType(width, height);
}

void GraphicsSettings::SetPivotPoint(float x, float y) {
    if (!m_bLinkAnchorAndPivot && m_PivotPoint.GetType() == ANCHOR_FREE && m_PivotPoint.GetX() == x &&
        m_PivotPoint.GetY() == y)
        return;
    // Setting a pivot unlinks it, so later anchor changes leave it where it is.
    m_bLinkAnchorAndPivot = false;
    m_bDirty = true;
    m_PivotPoint.SetPosition(x, y);
}

void GraphicsSettings::SetPivotPoint(const AnchorPoint& pivot) {
    if (!m_bLinkAnchorAndPivot && !(m_PivotPoint != pivot))
        return;
    m_bLinkAnchorAndPivot = false;
    m_bDirty = true;
    m_PivotPoint = pivot;
}

void GraphicsSettings::SetPivotPoint(eAnchorPoint type) {
    m_bLinkAnchorAndPivot = false;
    m_bDirty = true;
    m_PivotPoint.SetType(type);
    m_PivotPoint.AlignToAnchorType(static_cast<float>(GetImageFrameWidth()),
                                   static_cast<float>(GetImageFrameHeight()));
}

void GraphicsSettings::SetImageFrame(ImageFrame* frame) {
    Share(m_pImageFrame, frame);
    ForgetPlainLook();
}

void GraphicsSettings::SetPolygon(PolygonF* polygon) {
    ForgetPlainLook();
    Share(m_pPolygon, polygon);
    // Marked as shared, so SetPolygon(rect) will not overwrite an object that other holders see.
    m_bSharedPolygon = true;
}

void GraphicsSettings::SetPolygon(const Rectangle_t<float>& rect) {
    ForgetPlainLook();
    // A polygon this object made itself is reset in place instead of being allocated again.
    if (!m_bSharedPolygon && m_pPolygon) {
        m_pPolygon->ResetToRect(rect);
        return;
    }
    Share(m_pPolygon, new PolygonF(rect));
    m_bSharedPolygon = false;
}

Point_t<float> GraphicsSettings::GetTransformationPivotPoint() const {
    return Point_t<float>(m_PivotPoint.GetX() - m_AnchorPoint.GetX(), m_PivotPoint.GetY() - m_AnchorPoint.GetY());
}

void GraphicsSettings::AlignAnchorPoint(float w, float h) {
    m_bDirty = true;
    m_AnchorPoint.AlignToAnchorType(w, h);
}

void GraphicsSettings::AlignPivotPoint(float w, float h) {
    m_bDirty = true;
    m_PivotPoint.AlignToAnchorType(w, h);
}

void GraphicsSettings::MapUVToPolygonPosition() {
    ForgetPlainLook();
    if (!m_pPolygon)
        return;
    // UVs map over the frame's pixel size, or over the polygon's own size when there is no frame.
    if (m_pImageFrame)
        m_pPolygon->MapUVToPosition(static_cast<float>(GetImageFrameWidth()),
                                    static_cast<float>(GetImageFrameHeight()));
    else
        m_pPolygon->MapUVToPosition(m_pPolygon->GetWidth(), m_pPolygon->GetHeight());
}

bool GraphicsSettings::CreateDestPolygon(PolygonF& out) const {
    // With no polygon, out is cleared and false is returned; otherwise out receives the polygon
    // moved by CreateDestPolyMatrix, when that matrix changed anything.
    if (!m_pPolygon) {
        out.Clear();
        return false;
    }
    out = *m_pPolygon;
    Matrix3x3 m;
    if (CreateDestPolyMatrix(m))
        out.Transform(m);
    return true;
}

}  // namespace ZQ2
