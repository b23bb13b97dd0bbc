// libFuzzer target for the PNG and JPEG decoders (built with clang only: `make fuzz`).
// Any bytes must decode or fail cleanly within the limits, and a decoded image must survive our
// PNG encoder and decode to the same pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/image_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::ImageLimits limits;
    limits.maxSide = 512;
    limits.maxPixels = 512 * 512;
    engine::DecodedImage image;
    if (!engine::DecodeImage(bytes, image, limits)) return 0;
    if (image.width <= 0 || image.height <= 0 || image.width > 512 || image.height > 512 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        __builtin_trap();
    std::string png;
    if (!engine::EncodePng(image.width, image.height, image.rgba.data(), png)) __builtin_trap();
    engine::DecodedImage back;
    if (!engine::DecodeImage(png, back, limits) || back.rgba != image.rgba) __builtin_trap();
    return 0;
}
