/*
 * Checks how Image cuts picture data into a grid of frames, each with a pixel rectangle and a
 * texture rectangle. An Image is built in one of three ways: from a property node whose int keys
 * give the counts and the region, from data with a frame count and a column count, or from a list
 * of data with one whole frame each. Counts below 1, grids finer than the picture and regions
 * reaching past the int range leave an Image with no frames. The data is built without a GL
 * context, so the tests also reach its pixel addressing, locks, flush state and copying.
 */
#include "engine/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

using namespace ZQ2;

namespace {

// Image data without GL: nothing here draws, so no texture is ever made.
SmartPtr<ImageData> MakeData(int width, int height, int textureWidth = 0, int textureHeight = 0) {
    // A texture size of 0 takes the picture's own size, so MakeData(400, 300) gives a 400 by 300
    // texture and fill factors of 1.
    return SmartPtr<ImageData>(new ImageDataOpenGL(width, height, textureWidth ? textureWidth : width,
                                                   textureHeight ? textureHeight : height, true));
}

// Each pair becomes one int property of a fresh node, in the order given; an empty list gives a
// node with no keys.
SmartPtr<PropertyNode> Node(const std::vector<std::pair<std::string, int>>& keys) {
    SmartPtr<PropertyNode> node(new PropertyNode("sheet", "Node"));
    for (const auto& [name, value] : keys)
        node->InsertProperty(new PropertyValue(name, value));
    return node;
}

// ASSERT_NE returns only from this helper, so a missing frame fails the check while the test goes
// on to its next cell.
void ExpectCell(const Image& image, int i, int x, int y, int w, int h) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const ImageFrame* frame = image.GetFrame(i);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetPixelRect(), Rectangle_t<int>(x, y, w, h));
}

}  // namespace

TEST(Image, FramesFillRowsLeftToRight) {
    SmartPtr<ImageData> data = MakeData(400, 300);
    // 10 frames in 3 rows: 4 columns, the last row holding 2.
    Image image(Node({{"framecount", 10}, {"rowcount", 3}, {"width", 400}, {"height", 300}}), data);
    // With 10 frames over 3 rows the column count is rounded up to 4, and each cell is 400 / 4 by
    // 300 / 3 pixels.
    EXPECT_EQ(image.GetColumnCount(), 4);
    ASSERT_EQ(image.GetFrameCount(), 10);
    ExpectCell(image, 0, 0, 0, 100, 100);
    ExpectCell(image, 3, 300, 0, 100, 100);
    ExpectCell(image, 4, 0, 100, 100, 100);
    // Frame 9 lies at column 9 % 4 = 1 and row 9 / 4 = 2, so its corner is at (100, 200).
    ExpectCell(image, 9, 100, 200, 100, 100);
    // Indices outside 0 to 9 give null, and GetFrame with no index gives frame 0.
    EXPECT_EQ(image.GetFrame(10), nullptr);
    EXPECT_EQ(image.GetFrame(-1), nullptr);
    EXPECT_EQ(image.GetFrame(), image.GetFrame(0));
}

TEST(Image, CountKeysCombine) {
    SmartPtr<ImageData> data = MakeData(64, 64);
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> keys;
        int frames;
        int columns;
    };
    // With no keys there is one frame; framecount or rowcount alone stack the frames in one
    // column; columncount and rowcount multiply, so 4 by 2 gives 8.
    const std::vector<Case> cases = {
        {"nothing", {}, 1, 1},
        {"columns alone", {{"columncount", 4}}, 4, 4},
        {"columns and rows", {{"columncount", 4}, {"rowcount", 2}}, 8, 4},
        {"frames alone", {{"framecount", 3}}, 3, 1},
        {"frames and columns", {{"columncount", 2}, {"framecount", 5}}, 5, 2},
        {"rows alone", {{"rowcount", 3}}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmartPtr<PropertyNode> node = Node(c.keys);
        // The region is the whole 64 by 64 picture in every case, so only the count keys differ.
        node->InsertProperty(new PropertyValue("width", 64));
        node->InsertProperty(new PropertyValue("height", 64));
        Image image(node, data);
        EXPECT_EQ(image.GetFrameCount(), c.frames);
        EXPECT_EQ(image.GetColumnCount(), c.columns);
    }
}

// Counts below 1 would divide by zero: they are refused, leaving no frames.
TEST(Image, CountsBelowOneAreRefused) {
    SmartPtr<ImageData> data = MakeData(64, 64);
    const std::vector<std::vector<std::pair<std::string, int>>> keys = {
        {{"columncount", 0}},
        {{"columncount", -2}, {"rowcount", 2}},
        {{"framecount", 0}},
        {{"framecount", 5}, {"rowcount", 0}},
        {{"framecount", 5}, {"rowcount", -1}},
        {{"rowcount", 0}},
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        Image image(Node(keys[i]), data);
        // A refused count leaves no frames at all rather than a default one, so GetFrame() is null
        // too.
        EXPECT_EQ(image.GetFrameCount(), 0);
        EXPECT_EQ(image.GetFrame(), nullptr);
    }
    // The direct constructor takes the frame count, then the column count: a zero or negative one
    // is refused the same way, and so is null data.
    EXPECT_EQ(Image(data, 3, 0).GetFrameCount(), 0);
    EXPECT_EQ(Image(data, 0, 3).GetFrameCount(), 0);
    EXPECT_EQ(Image(data, -1, 1).GetFrameCount(), 0);
    EXPECT_EQ(Image(nullptr, 4, 2).GetFrameCount(), 0);
    // Once every Image above is destroyed, only the local pointer holds the data, so no refused
    // Image kept a reference to it.
    EXPECT_EQ(data->GetRefCount(), 1);
}

// Counts from data are bounded before they are multiplied, and a grid finer
// than the picture's pixels would only make empty frames.
TEST(Image, CountsBeyondTheBoundsOrThePictureAreRefused) {
    SmartPtr<ImageData> data = MakeData(12, 8);
    // The products 2 × 2147483647 and 65536 × 65536 exceed the int range; 65537 rows, or 65537 or
    // 65536 frames in one column, exceed 8 pixel rows; 13 columns exceed 12 pixel columns, as do
    // the 13 columns that 97 frames over 8 rows round up to.
    const std::vector<std::vector<std::pair<std::string, int>>> keys = {
        {{"columncount", 2}, {"rowcount", 2147483647}},
        {{"columncount", 65536}, {"rowcount", 65536}},
        {{"rowcount", 65537}},
        {{"framecount", 65537}},
        {{"framecount", 65536}},
        {{"columncount", 13}},
        {{"framecount", 97}, {"rowcount", 8}},
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        SmartPtr<PropertyNode> node = Node(keys[i]);
        node->InsertProperty(new PropertyValue("width", 12));
        node->InsertProperty(new PropertyValue("height", 8));
        Image image(node, data);
        EXPECT_EQ(image.GetFrameCount(), 0);
    }
    // At one pixel per frame, 12 columns by 8 rows fill the 12 by 8 picture exactly and give 96
    // frames.
    SmartPtr<PropertyNode> finest = Node({{"columncount", 12}, {"rowcount", 8}, {"width", 12}, {"height", 8}});
    EXPECT_EQ(Image(finest, data).GetFrameCount(), 96);
}

// A frame's place is summed from the region's corner: a region whose far
// edge lies past the int range is refused, one that ends within it is cut.
TEST(Image, RegionsReachingPastTheIntRangeAreRefused) {
    SmartPtr<ImageData> data = MakeData(12, 8);
    const int most = std::numeric_limits<int>::max();
    // Case 0's far edge would be at x = most + 6, case 1's at y = most + 5, and case 2's at most +
    // 1 for a single pixel.
    const std::vector<std::vector<std::pair<std::string, int>>> keys = {
        {{"x", most}, {"width", 6}, {"height", 8}, {"columncount", 2}},
        {{"y", most - 3}, {"width", 6}, {"height", 8}, {"rowcount", 2}},
        {{"x", most}, {"width", 1}, {"height", 1}},
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        EXPECT_EQ(Image(Node(keys[i]), data).GetFrameCount(), 0);
    }
    // Two 3-pixel columns from most - 6 put frame 1 at most - 3, ending exactly at most, so this
    // region is kept.
    Image last(Node({{"x", most - 6}, {"width", 6}, {"height", 8}, {"columncount", 2}}), data);
    ASSERT_EQ(last.GetFrameCount(), 2);
    ExpectCell(last, 1, most - 3, 0, 3, 8);
}

TEST(Image, RemaindersStayUnused) {
    SmartPtr<ImageData> data = MakeData(100, 10);
    // Three columns across 100 pixels are 33 wide each, 100 / 3 rounded down.
    Image image(data, 3, 3);
    ASSERT_EQ(image.GetFrameCount(), 3);
    ExpectCell(image, 0, 0, 0, 33, 10);
    ExpectCell(image, 2, 66, 0, 33, 10);  // pixel column 99 is in no frame
    // Five frames in rows of two: three rows of 3 pixels, one row unused.
    SmartPtr<ImageData> tall = MakeData(10, 10);
    Image grid(tall, 5, 2);
    // Frame 4 sits at column 0 of row 2, so it starts at y 2 × 3 = 6 and is 10 / 2 = 5 wide.
    ExpectCell(grid, 4, 0, 6, 5, 3);
}

TEST(Image, RegionComesFromTheRectangleKeys) {
    SmartPtr<ImageData> data = MakeData(200, 100);
    // Here the corner comes from minx and miny, and the 60 pixels of width split into two columns
    // of 30.
    Image image(Node({{"minx", 40}, {"miny", 20}, {"width", 60}, {"height", 30}, {"columncount", 2}}), data);
    ASSERT_EQ(image.GetFrameCount(), 2);
    ExpectCell(image, 0, 40, 20, 30, 30);
    ExpectCell(image, 1, 70, 20, 30, 30);
    // Texture rectangle in fractions of the picture.
    const Rectangle_t<float>& t = image.GetFrame(1)->GetTextureRect();
    // Frame 1's corner is 70 / 200 = 0.35 across and 20 / 100 = 0.2 down; its size is 30 / 200 =
    // 0.15 by 30 / 100 = 0.3.
    EXPECT_FLOAT_EQ(t.x, 0.35f);
    EXPECT_FLOAT_EQ(t.y, 0.2f);
    EXPECT_FLOAT_EQ(t.width, 0.15f);
    EXPECT_FLOAT_EQ(t.height, 0.3f);
}

TEST(Image, FillFactorsAndWholeFrames) {
    // A 300 by 100 picture in a 300 by 300 texture: the fill factors are picture size over texture
    // size, and the pitch is the texture width times 4 bytes.
    SmartPtr<ImageData> data = MakeData(300, 100, 300, 300);
    EXPECT_FLOAT_EQ(data->GetFillFactorX(), 1.0f);
    EXPECT_FLOAT_EQ(data->GetFillFactorY(), 1.0f / 3.0f);
    EXPECT_EQ(data->GetPitch(), 300 * 4);

    SmartPtr<ImageData> other = MakeData(10, 20);
    ZQVector<ImageData*> datas;
    datas.push_back(data);
    datas.push_back(other);
    // Built from a list, each data gets one frame covering all of it, in list order.
    Image image(datas, 2);
    ASSERT_EQ(image.GetFrameCount(), 2);
    EXPECT_EQ(image.GetFrame(1)->GetImageData(), other.Get());
    EXPECT_EQ(image.GetFrame(1)->GetPixelRect(), Rectangle_t<int>(0, 0, 10, 20));
    // The texture rectangle spans 0 to 1 even though this data fills only a third of its texture's
    // height, so it is measured against the picture, not the texture.
    EXPECT_EQ(image.GetFrame(0)->GetTextureRect(), Rectangle_t<float>(0, 0, 1, 1));
    // The list holds raw pointers, so the second reference is the one the Image keeps.
    EXPECT_EQ(data->GetRefCount(), 2);
}

TEST(Image, PixelsOfAFrameAndLocks) {
    // An 8 by 4 picture in a 16 by 4 texture, split into two 4-pixel columns, so frame 1 starts at
    // pixel x 4.
    SmartPtr<ImageData> data = MakeData(8, 4, 16, 4);
    Image image(data, 2, 2);
    ImageFrame* second = image.GetFrame(1);
    ASSERT_NE(second, nullptr);
    // A frame shares its data's pitch: 16 texels of 4 bytes, not the 8 pixels of the picture.
    EXPECT_EQ(second->GetPitch(), 16 * 4);
    // Frame coordinates are offset by the frame's corner: (1, 2) in frame 1 is (5, 2) in the data,
    // at byte 2 × 64 + 5 × 4 = 148.
    EXPECT_EQ(second->GetPixelData<uint32_t>(1, 2), data->GetPixelData<uint32_t>(5, 2));
    EXPECT_EQ(static_cast<void*>(data->GetPixelData<uint32_t>(5, 2)),
              static_cast<unsigned char*>(data->GetPixelData()) + 2 * 64 + 5 * 4);

    // A reading lock leaves the pixels as they were; a writing one marks
    // them altered and due for upload.
    auto* texture = static_cast<ImageDataOpenGL*>(data.Get());
    // Clearing the upload mark first means the later checks see only what the locks set.
    texture->SetNeedsUpload(false);
    ASSERT_TRUE(image.Lock(true));
    EXPECT_TRUE(image.Unlock());
    EXPECT_FALSE(data->IsAltered());
    EXPECT_FALSE(texture->NeedsUpload());
    ASSERT_TRUE(image.Lock(false));
    *static_cast<uint32_t*>(image.GetPixelData()) = 0xFF00FF00u;
    EXPECT_TRUE(image.Unlock());
    EXPECT_TRUE(data->IsAltered());
    EXPECT_TRUE(texture->NeedsUpload());
    EXPECT_EQ(*data->GetPixelData<uint32_t>(0, 0), 0xFF00FF00u);

    Image empty(nullptr, 1, 1);
    // Without data there is nothing to lock, so Lock fails and no pixel pointer is given.
    EXPECT_FALSE(empty.Lock(false));
    EXPECT_EQ(empty.GetPixelData(), nullptr);
}

TEST(Image, FlushDropsLocksAndRestoreClearsTheFlag) {
    SmartPtr<ImageData> data = MakeData(4, 4);
    ASSERT_TRUE(data->Lock(false));
    ASSERT_TRUE(data->Lock(false));
    // Two nested locks are dropped together: Flush takes the count straight to 0 rather than one
    // step down.
    data->Flush();
    EXPECT_TRUE(data->IsFlushed());
    EXPECT_EQ(data->GetLockCount(), 0);
    data->Restore();
    EXPECT_FALSE(data->IsFlushed());
}

TEST(Image, CopyOfImageDataIsManagedAndOwnsItsPixels) {
    // The source is a local object whose 3-pixel picture sits in a 4-wide texture with alpha
    // turned off, so the copy must carry each of these over.
    ImageDataOpenGL source(3, 2, 4, 2, false);
    source.SetHasAlpha(false);
    *source.GetPixelData<uint32_t>(2, 1) = 0x11223344u;
    SmartPtr<ImageDataOpenGL> copy(new ImageDataOpenGL(&source));
    EXPECT_TRUE(copy->IsManaged());
    EXPECT_FALSE(copy->HasAlpha());
    EXPECT_EQ(copy->GetTextureWidth(), 4);
    EXPECT_EQ(*copy->GetPixelData<uint32_t>(2, 1), 0x11223344u);
    // The pixels go into a buffer of the copy's own, and no GL texture has been named for it yet.
    EXPECT_NE(copy->GetPixelData(), source.GetPixelData());
    EXPECT_EQ(copy->GetTextureName(), 0u);
}
