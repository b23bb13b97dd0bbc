#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image_codec.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace engine {

// A data asset: a record loaded by resource path and shared by everything that loads it.
class Asset {
  public:
    virtual ~Asset() = default;
    std::string name;  // base name of its path
    std::string path;  // resource path it was loaded from
};

class TextAsset : public Asset {
  public:
    std::string text;
};

// An image: a size and, for images made or decoded at run time, RGBA8 pixels (top row first,
// 4 bytes a pixel). Textures loaded as data assets carry only a size.
class Texture2D : public Asset {
  public:
    Texture2D() = default;
    Texture2D(int w, int h) : width(w), height(h), pixels(PixelBytes(w, h), 0) {}

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    // Decodes PNG or JPEG bytes (chosen by signature) and takes their size and pixels. On error
    // the texture is left as it was.
    ImageResult LoadImage(std::string_view bytes, const ImageLimits& limits = {});
    // The pixels as PNG; an error for a texture without pixels.
    ImageResult EncodeToPNG(std::string& out) const;

    static std::size_t PixelBytes(int w, int h) {
        return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4 : 0;
    }
};

class Sprite : public Asset {
  public:
    int width = 0;
    int height = 0;
    std::shared_ptr<Texture2D> texture;
    Rect rect;      // the part of the texture it shows, in pixels
    Vector2 pivot;  // normalised within rect: (0.5, 0.5) is the centre

    // A sprite showing `rect` of the texture with the given pivot; none without a texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, const Rect& rect,
                                          const Vector2& pivot);
};

// Headless sound: a name and a length.
class AudioClip : public Asset {
  public:
    float length = 1.0f;
};

}  // namespace engine
