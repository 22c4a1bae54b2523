// Feeds arbitrary bytes to the image resource twice: as a sheet description
// (whose entries cut sub-images from a picture), and as a property file whose
// nodes are read as the keys of image resources (grid counts, mask, padding).
// Every pixel of every frame made is read, so a frame reaching past its
// picture shows.
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/resource/ResourceImage.h"
#include "fuzz/TemporaryFolder.h"

namespace {

void WriteFile(const std::string& name, const void* bytes, size_t size) {
    std::ofstream(name, std::ios::binary).write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// A gray or RGBA picture of width x height, written as name.
void WritePng(const std::string& name, int width, int height, bool gray) {
    std::vector<unsigned char> samples(static_cast<size_t>(width) * height * (gray ? 1 : 4));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned char>(i * 37);
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = gray ? PNG_FORMAT_GRAY : PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, samples.data(), 0, nullptr);
    std::vector<unsigned char> bytes(size);
    if (png_image_write_to_memory(&image, bytes.data(), &size, 0, samples.data(), 0, nullptr))
        WriteFile(name, bytes.data(), size);
}

const char* const kFixtureFiles[] = {"pic.png", "mask.png", "small.png", "sheet.xml"};

// The pictures live in a folder of their own. Resource names are read from
// the working folder, where the fuzzer reads its inputs and writes what it
// finds, so that stays as it is: the folder is named from there.
const std::string& FixtureFolder() {
    static const std::string folder = [] {
        const std::string made = fuzzfixture::MakeTemporaryFolder("delvor-fuzz-sheet");
        WritePng(made + "/pic.png", 12, 8, false);
        WritePng(made + "/mask.png", 12, 8, true);
        WritePng(made + "/small.png", 5, 3, true);
        return std::filesystem::relative(made, std::filesystem::current_path()).string();
    }();
    return folder;
}

std::string InFixture(const std::string& name) { return FixtureFolder() + "/" + name; }

bool IsFixtureFile(const std::string& name) {
    for (const char* file : kFixtureFiles) {
        if (name == file)
            return true;
    }
    return false;
}

// Only the fixture's files may be named: the input must not reach the rest
// of the disk.
bool NamesFixtureFiles(const ZQ2::ResourceImage& image) {
    for (const std::string& name : {image.GetFile(), image.GetMaskFile(), image.GetDescriptionFile()}) {
        if (!name.empty() && !IsFixtureFile(name))
            return false;
    }
    return true;
}

// The node's file names, which name fixture files, as found from the working
// folder.
void PointIntoFixture(ZQ2::PropertyNode* node, const ZQ2::ResourceImage& image) {
    const std::string file = image.GetDescriptionFile().empty() ? image.GetFile() : image.GetDescriptionFile();
    if (!file.empty())
        node->InsertProperty(new ZQ2::PropertyValue(ZQ2::PROP_FILE, InFixture(file)));
    if (!image.GetMaskFile().empty())
        node->InsertProperty(new ZQ2::PropertyValue(ZQ2::PROP_MASK, InFixture(image.GetMaskFile())));
}

volatile uint32_t g_Sink;

void ReadEveryPixel(const ZQ2::ResourceImage& resource) {
    uint32_t sum = 0;
    for (const auto& entry : resource.GetImages()) {
        const ZQ2::Image* image = entry.second.Get();
        for (int i = 0; i < image->GetFrameCount(); ++i) {
            const ZQ2::ImageFrame* frame = image->GetFrame(i);
            for (int y = 0; y < frame->GetHeight(); ++y) {
                for (int x = 0; x < frame->GetWidth(); ++x)
                    sum += *frame->GetPixelData<uint32_t>(x, y);
            }
        }
    }
    g_Sink = sum;
}

void LoadAndRead(ZQ2::ResourceImage* image) {
    image->Load();
    ReadEveryPixel(*image);
    image->FreeResource();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    WriteFile(InFixture("sheet.xml"), text.data(), text.size());

    ZQ2::SmartPtr<ZQ2::ResourceImage> sheet(new ZQ2::ResourceImage(InFixture("sheet.xml"), "", 1, 1, false));
    LoadAndRead(sheet.Get());

    ZQ2::SmartPtr<ZQ2::PropertyStore> store(new ZQ2::PropertyStore());
    if (!store->ParseFromBuffer(text.c_str()))
        return 0;
    for (const ZQ2::SmartPtr<ZQ2::AbstractProperty>& child : *store) {
        if (!child || child->GetType() != ZQ2::PROPERTY_NODE)
            continue;
        ZQ2::SmartPtr<ZQ2::ResourceImage> named(new ZQ2::ResourceImage(child.Get()));
        if (!NamesFixtureFiles(*named))
            continue;
        PointIntoFixture(child->ToNode(), *named);
        ZQ2::SmartPtr<ZQ2::ResourceImage> image(new ZQ2::ResourceImage(child.Get()));
        LoadAndRead(image.Get());
    }
    return 0;
}
