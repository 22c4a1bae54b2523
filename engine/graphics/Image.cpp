/*
 * Builds an image as a list of shared frames, by cutting one image data into a grid of cells, by
 * wrapping several image datas one frame each, or from property keys that give the grid's counts.
 * CreateFrames does the cutting and refuses counts or regions it cannot place. Locking, pixel
 * access and drawing always go through the first frame's image data.
 */
#include "engine/graphics/Image.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/Platform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/iRenderTarget.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

namespace ZQ2 {

// Keys read by the property constructor; each must hold an int count.
const char* const PROP_COLUMN_COUNT = "columncount";
const char* const PROP_ROW_COUNT = "rowcount";
const char* const PROP_FRAME_COUNT = "framecount";

namespace {

bool FitsInt(int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

}  // namespace

// Image's type record has only BaseObject as its parent.
const RTTI* const Image::rttis[] = {&BaseObject::rtti, nullptr};
const RTTI Image::rtti("Image", Image::rttis);

Image::Image(ImageData* data, int frameCount, int columns) : m_nColumnCount(columns) {
    if (data)
        CreateFrames(data, Rectangle_t<int>(0, 0, data->GetWidth(), data->GetHeight()), frameCount, columns);
}

Image::Image(const ZQVector<ImageData*>& datas, int columns) : m_nColumnCount(columns) {
    for (ImageData* data : datas)
        m_Frames.push_back(SmartPtr<ImageFrame>(new ImageFrame(data)));
}

// A refused count returns early and leaves the image with no frames. Without a node, or without
// any of the keys, a single frame is cut from the node's region.
Image::Image(AbstractProperty* node, ImageData* data) {
    const PropertyNode* keys = node ? node->ToNode() : nullptr;
    auto has = [keys](const char* key) { return keys && keys->HasProperty(key); };
    // Only called after has() confirmed the key, so keys is not null here.
    auto read = [keys](const char* key) { return static_cast<int>(*keys->GetValue(key)); };

    // Counts come from data: each is refused outside 1 to MAX_FRAME_COUNT
    // before any arithmetic, so a product cannot overflow.
    auto count = [&](const char* key, int& out) {
        out = read(key);
        if (out >= 1 && out <= MAX_FRAME_COUNT)
            return true;
        Platform::OutputDebugStringFormat("Image: %s %d refused; it must be from 1 to %d.\n", key, out, MAX_FRAME_COUNT);
        return false;
    };
    int frameCount = 1;
    if (has(PROP_COLUMN_COUNT)) {
        if (!count(PROP_COLUMN_COUNT, m_nColumnCount))
            return;
        frameCount = m_nColumnCount;
    }
    int rows = 0;
    if (has(PROP_ROW_COUNT) && !count(PROP_ROW_COUNT, rows))
        return;
    if (has(PROP_FRAME_COUNT)) {
        if (!count(PROP_FRAME_COUNT, frameCount))
            return;
        // Columns become the ceiling of frames over rows: 7 frames in 2 rows gives 4 columns.
        if (rows > 0)
            m_nColumnCount = (frameCount + rows - 1) / rows;
    } else if (rows > 0) {
        // Done in 64 bits; both factors are already checked, and the product is bounded before
        // narrowing.
        const int64_t frames = static_cast<int64_t>(rows) * m_nColumnCount;
        if (frames > MAX_FRAME_COUNT) {
            Platform::OutputDebugStringFormat("Image: %d rows of %d columns refused.\n", rows, m_nColumnCount);
            return;
        }
        frameCount = static_cast<int>(frames);
    }
    CreateFrames(data, Rectangle_t<int>(node), frameCount, m_nColumnCount);
}

// Fills frames row by row, left to right, and appends to any frames already held.
bool Image::CreateFrames(ImageData* data, const Rectangle_t<int>& region, int count, int columns) {
    if (!data)
        return false;
    if (count < 1 || columns < 1) {
        Platform::OutputDebugStringFormat(
            "Image: %d frames in %d columns refused; both counts must be at least 1.\n", count, columns);
        return false;
    }
    // Ceiling division: 5 frames in 3 columns need 2 rows.
    const int rows = (count + columns - 1) / columns;
    // Every frame must be at least one pixel of the region wide and high.
    const bool fits = columns <= std::max(region.width, 1) && rows <= std::max(region.height, 1);
    if (count > MAX_FRAME_COUNT || columns > MAX_FRAME_COUNT || !fits) {
        Platform::OutputDebugStringFormat("Image: %d frames in %d columns refused for a %dx%d region.\n", count,
                                          columns, region.width, region.height);
        return false;
    }
    // A frame's place is the region's corner plus whole frames, which stay
    // short of the far edges: edges past the int range are refused first.
    if (!FitsInt(static_cast<int64_t>(region.x) + region.width) ||
        !FitsInt(static_cast<int64_t>(region.y) + region.height)) {
        Platform::OutputDebugStringFormat("Image: a region at %d,%d of %dx%d reaches past the numbers' range.\n",
                                          region.x, region.y, region.width, region.height);
        return false;
    }
    // Sizes are truncated, so leftover pixels at the right and bottom edges belong to no frame.
    const int frameWidth = region.width / columns;
    const int frameHeight = region.height / rows;
    // For a 100x50 region at 0,0 with 5 frames in 3 columns, cells are 33x25 and frame 4 lands at
    // 33,25.
    for (int i = 0; i < count; ++i) {
        const Rectangle_t<int> cell(region.x + (i % columns) * frameWidth, region.y + (i / columns) * frameHeight,
                                    frameWidth, frameHeight);
        m_Frames.push_back(SmartPtr<ImageFrame>(new ImageFrame(data, cell)));
    }
    return true;
}

ImageFrame* Image::GetFrame() const { return m_Frames.empty() ? nullptr : m_Frames[0].Get(); }

// Out-of-range indices, negative ones included, give null rather than failing.
ImageFrame* Image::GetFrame(int i) const { return i >= 0 && i < m_Frames.size() ? m_Frames[i].Get() : nullptr; }

// Fails when there is no frame or the first frame has no image data.
bool Image::Lock(bool readOnly) {
    ImageFrame* frame = GetFrame();
    ImageData* data = frame ? frame->GetImageData() : nullptr;
    return data && data->Lock(readOnly);
}

void* Image::GetPixelData() const {
    ImageFrame* frame = GetFrame();
    ImageData* data = frame ? frame->GetImageData() : nullptr;
    return data ? data->GetPixelData() : nullptr;
}

bool Image::Unlock() {
    ImageFrame* frame = GetFrame();
    ImageData* data = frame ? frame->GetImageData() : nullptr;
    return data && data->Unlock();
}

Graphics* Image::CreateGraphics() {
    ImageFrame* frame = GetFrame();
    ImageData* data = frame ? frame->GetImageData() : nullptr;
    // The target is null when the first frame has no data or the data answers no render target; a
    // Graphics is made either way.
    iRenderTarget* target = data ? static_cast<iRenderTarget*>(data->QueryInterface(iRenderTarget::rtti)) : nullptr;
    return new Graphics(target);
}

}  // namespace ZQ2
