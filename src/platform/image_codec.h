#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace engine {

// Bounds that every decode checks from the image's header before it allocates or decodes.
struct ImageLimits {
    std::size_t maxBytes = 8u << 20;    // encoded size
    int maxSide = 4096;                 // width and height each
    std::uint64_t maxPixels = 4194304;  // width x height
};

using ImageResult = Result;

// A decoded image: RGBA8, top row first.
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

enum class ImageFormat { Unknown, Png, Jpeg };
ImageFormat DetectImageFormat(std::string_view bytes);

// PNG of any colour type and bit depth (palettes, grey, alpha, 16-bit, interlaced) via libpng, or
// baseline/progressive JPEG via libjpeg-turbo; chosen by signature.
ImageResult DecodeImage(std::string_view bytes, DecodedImage& out, const ImageLimits& limits = {});
// How encoded pixels are laid out: 8 bits a sample, top row first, rows packed.
enum class PixelFormat { Rgb8, Rgba8 };

// Pixels as an 8-bit RGB or RGBA PNG (the same layout as given).
ImageResult EncodePng(int width, int height, const std::uint8_t* pixels, PixelFormat format,
                      std::string& out);
// RGBA8 pixels (top row first) as an 8-bit RGBA PNG.
ImageResult EncodePng(int width, int height, const std::uint8_t* rgba, std::string& out);

}  // namespace engine
