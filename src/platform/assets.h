#pragma once

#include <memory>
#include <string>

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

// Headless image: a name and a size.
class Texture2D : public Asset {
  public:
    int width = 0;
    int height = 0;
};

class Sprite : public Asset {
  public:
    int width = 0;
    int height = 0;
    std::shared_ptr<Texture2D> texture;
};

// Headless sound: a name and a length.
class AudioClip : public Asset {
  public:
    float length = 1.0f;
};

}  // namespace engine
