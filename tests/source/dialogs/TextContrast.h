#pragma once
// How well a text stands out from what is drawn behind it: the contrast
// ratio of two colours as the web's contrast guidelines define it (1 to 21;
// 4.5 is what normal text needs), and the colours of a bitmap font's layers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "engine/graphics/Font.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/graphics/FontLayer.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/math/Region_t.h"

namespace text_contrast {

// The relative luminance of an RGB colour.
inline double Luminance(uint32_t rgb) {
    double sum = 0.0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int i = 0; i < 3; ++i) {
        const double c = static_cast<double>((rgb >> (16 - 8 * i)) & 0xFFu) / 255.0;
        sum += weights[i] * (c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

inline double Contrast(uint32_t a, uint32_t b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour of each opaque pixel of one layer of a font (0 is its face,
// the layers after it the outlines and shadows drawn under it), as the
// layer's tint draws it.
inline std::set<uint32_t> LayerColours(const ZQ2::Font* font, int layer) {
    std::set<uint32_t> colours;
    const auto* bitmap = dynamic_cast<const ZQ2::FontBitmap*>(font);
    const ZQ2::FontLayer* drawn = bitmap ? bitmap->GetLayer(layer) : nullptr;
    const ZQ2::ImageFrame* sheet = drawn ? drawn->GetFrame() : nullptr;
    if (!sheet || !sheet->GetPixelData<uint32_t>(0, 0))
        return colours;
    const uint32_t tint = static_cast<uint32_t>(drawn->GetColor());
    for (int y = 0; y < sheet->GetHeight(); ++y) {
        for (int x = 0; x < sheet->GetWidth(); ++x) {
            const uint32_t argb = *sheet->GetPixelData<uint32_t>(x, y);
            if (argb >> 24 != 0xFFu)
                continue;
            uint32_t rgb = 0;
            for (int shift : {16, 8, 0})
                rgb |= (((argb >> shift) & 0xFFu) * ((tint >> shift) & 0xFFu) / 255u) << shift;
            colours.insert(rgb);
        }
    }
    return colours;
}

// The colour of each opaque pixel of a font's face layer.
inline std::set<uint32_t> InkColours(const ZQ2::Font* font) { return LayerColours(font, 0); }

// The RGB colours of a picture (ARGB words, top row first) inside a box.
inline std::set<uint32_t> ColoursIn(const std::vector<uint32_t>& pixels, int width, int height,
                                    const ZQ2::Region_t<float>& box) {
    std::set<uint32_t> colours;
    for (int y = std::max(0, static_cast<int>(box.minY)); y < std::min(height, static_cast<int>(box.maxY)); ++y) {
        for (int x = std::max(0, static_cast<int>(box.minX)); x < std::min(width, static_cast<int>(box.maxX)); ++x)
            colours.insert(pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] &
                           0xFFFFFFu);
    }
    return colours;
}

// The least contrast of any ink colour with any backdrop colour.
struct Worst {
    double ratio = 21.0;
    uint32_t ink = 0;
    uint32_t backdrop = 0;
};

inline Worst WorstContrast(const std::set<uint32_t>& ink, const std::set<uint32_t>& backdrop) {
    Worst worst;
    for (uint32_t letter : ink) {
        for (uint32_t ground : backdrop) {
            const double ratio = Contrast(letter, ground);
            if (ratio < worst.ratio)
                worst = {ratio, letter, ground};
        }
    }
    return worst;
}

}  // namespace text_contrast
