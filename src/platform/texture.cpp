/*
 * Fills a texture from encoded image bytes, writes it back as PNG, and builds sprites that share
 * ownership of a texture.
 */
#include "platform/assets.h"

namespace engine {

ImageResult Texture2D::LoadImage(std::string_view bytes, const ImageLimits& limits) {
    DecodedImage image;
    // Decoding goes into a local image, so a failure returns with the texture's old size and
    // pixels intact.
    if (auto r = DecodeImage(bytes, image, limits); !r) return r;
    width = image.width;
    height = image.height;
    pixels = std::move(image.rgba);
    return ImageResult::Ok();
}

ImageResult Texture2D::EncodeToPNG(std::string& out) const {
    // The empty test also rejects a texture whose size and buffer are both zero.
    if (pixels.size() != PixelBytes(width, height) || pixels.empty())
        return ImageResult::Fail("texture has no pixels to encode");
    return EncodePng(width, height, pixels.data(), out);
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                       const Vector2& pivot) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    // The name must be read before the next line moves the pointer away.
    s->name = texture->name;
    s->texture = std::move(texture);
    s->rect = rect;
    s->pivot = pivot;
    // The cast drops the fraction: a rect 31.9 wide gives 31.
    s->width = static_cast<int>(rect.width);
    s->height = static_cast<int>(rect.height);
    return s;
}

}  // namespace engine
