/*
 * Checks that PNG and JPEG bytes decode to rows of 8-bit RGBA, top row first, and that bad input
 * is refused. Most images are built in memory by the fixture helpers, so the expected pixels are
 * known exactly for PNG and within a small tolerance for JPEG. Broken files are made by cutting
 * good ones short or by writing a false size into their headers. The low-level DecodeImage and the
 * Texture2D calls are both covered, along with creating a sprite from a texture.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/assets.h"
#include "platform/image_codec.h"
#include "support/image_fixtures.h"

namespace {

using engine::DecodedImage;
using engine::DecodeImage;
using testing_support::PngDef;
using testing_support::WritePng;
using Px = std::array<int, 4>;

// Pixels lie row by row with 4 bytes each, so (5, 3) in an image 16 wide starts at byte (3 * 16 +
// 5) * 4 = 212. Nothing checks the range: the coordinates must lie inside a decoded image.
Px PixelAt(const DecodedImage& img, int x, int y) {
    const std::uint8_t* p = img.rgba.data() + (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

struct PngCase {
    const char* name;
    PngDef def;
    Px first;
    Px second;
};

// Two pixels of every colour type and bit depth the format allows.
TEST(ImageCodec, DecodesEveryPngColourTypeAndDepthToRgba8) {
    const std::vector<png_color> pal = {{10, 20, 30}, {40, 50, 60}};
    // Samples below 8 bits are packed from the high bits down and grey ones are stretched to
    // 0..255. In "grey 2", 0xD0 starts with the bits 11 01, so the samples 3 and 1 become 255 and
    // 85. Palette samples are indices and are not stretched. A palette entry without an alpha
    // value of its own is opaque, as the second one in "palette 8 with alpha" shows.
    std::vector<PngCase> cases = {
        {"grey 1", {2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x80}}, {255, 255, 255, 255}, {0, 0, 0, 255}},
        {"grey 2", {2, 1, PNG_COLOR_TYPE_GRAY, 2, {0xD0}}, {255, 255, 255, 255}, {85, 85, 85, 255}},
        {"grey 4", {2, 1, PNG_COLOR_TYPE_GRAY, 4, {0xF5}}, {255, 255, 255, 255}, {85, 85, 85, 255}},
        {"grey 8",
         {2, 1, PNG_COLOR_TYPE_GRAY, 8, {200, 10}},
         {200, 200, 200, 255},
         {10, 10, 10, 255}},
        {"grey 16",
         {2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x80, 0x80, 0, 0}},
         {128, 128, 128, 255},
         {0, 0, 0, 255}},
        {"grey+alpha 8",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {200, 100, 10, 255}},
         {200, 200, 200, 100},
         {10, 10, 10, 255}},
        {"grey+alpha 16",
         {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {0xFF, 0xFF, 0x80, 0x80, 0, 0, 0xFF, 0xFF}},
         {255, 255, 255, 128},
         {0, 0, 0, 255}},
        {"rgb 8",
         {2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 0, 255}},
         {255, 0, 0, 255},
         {0, 0, 255, 255}},
        {"rgb 16",
         {2, 1, PNG_COLOR_TYPE_RGB, 16, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x80}},
         {255, 0, 0, 255},
         {0, 0, 128, 255}},
        {"rgba 8",
         {2, 1, PNG_COLOR_TYPE_RGBA, 8, {1, 2, 3, 200, 250, 251, 252, 255}},
         {1, 2, 3, 200},
         {250, 251, 252, 255}},
        {"rgba 16",
         {2,
          1,
          PNG_COLOR_TYPE_RGBA,
          16,
          {0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF, 0x80, 0x80}},
         {255, 0, 0, 255},
         {0, 0, 255, 128}},
        {"palette 1",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 1, {0x40}, pal},
         {10, 20, 30, 255},
         {40, 50, 60, 255}},
        {"palette 2",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x40}, pal},
         {40, 50, 60, 255},
         {10, 20, 30, 255}},
        {"palette 4",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 4, {0x10}, pal},
         {40, 50, 60, 255},
         {10, 20, 30, 255}},
        {"palette 8",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, pal},
         {40, 50, 60, 255},
         {10, 20, 30, 255}},
        {"palette 8 with alpha",
         {2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1}, pal, {128}},
         {10, 20, 30, 128},
         {40, 50, 60, 255}},
    };
    PngDef greyKey{2, 1, PNG_COLOR_TYPE_GRAY, 8, {200, 10}};
    // The key makes pixels of grey 10 fully transparent but keeps their colour, so the second
    // pixel becomes 10, 10, 10, 0 while the 200 stays opaque.
    greyKey.hasTransparent = true;
    greyKey.transparent.gray = 10;
    cases.push_back({"grey 8 with colour key", greyKey, {200, 200, 200, 255}, {10, 10, 10, 0}});
    PngDef interlaced{2, 1, PNG_COLOR_TYPE_RGB, 8, {255, 0, 0, 0, 0, 255}};
    // Same samples and expected pixels as "rgb 8": interlacing changes the order of storage, not
    // the picture.
    interlaced.interlaced = true;
    cases.push_back({"interlaced rgb 8", interlaced, {255, 0, 0, 255}, {0, 0, 255, 255}});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImage img;
        const auto r = DecodeImage(WritePng(c.def), img);
        // Stops the test on a failed decode, since PixelAt would otherwise read from a buffer that
        // may be empty.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(img.width, 2);
        EXPECT_EQ(img.height, 1);
        EXPECT_EQ(PixelAt(img, 0, 0), c.first);
        EXPECT_EQ(PixelAt(img, 1, 0), c.second);
    }
}

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndTopRowFirst) {
    engine::Texture2D tex(3, 2);
    // 3 x 2 pixels make 24 bytes, and the largest value is 23 * 11 = 253, so each byte is
    // different. A swapped row, pixel or channel would show up in the comparison, and so would a
    // change to alpha.
    for (std::size_t i = 0; i < tex.pixels.size(); ++i)
        tex.pixels[i] = static_cast<std::uint8_t>(i * 11);
    std::string png;
    ASSERT_TRUE(tex.EncodeToPNG(png).ok);
    engine::Texture2D back;
    ASSERT_TRUE(back.LoadImage(png).ok);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, tex.pixels);

    // A texture without pixels cannot be encoded, and this is reported as a failed result.
    engine::Texture2D empty;
    EXPECT_FALSE(empty.EncodeToPNG(png).ok);
}

TEST(ImageCodec, DecodesJpegInColourAndGrey) {
    DecodedImage img;
    ASSERT_TRUE(DecodeImage(testing_support::SolidJpeg(16, 8, 200, 40, 90), img).ok);
    EXPECT_EQ(img.width, 16);
    EXPECT_EQ(img.height, 8);
    const Px p = PixelAt(img, 5, 3);
    // JPEG is lossy, so the colours may be off by a few steps. It stores no alpha, so that must be
    // exactly 255.
    EXPECT_NEAR(p[0], 200, 3);
    EXPECT_NEAR(p[1], 40, 3);
    EXPECT_NEAR(p[2], 90, 3);
    EXPECT_EQ(p[3], 255);

    DecodedImage grey;
    const std::vector<std::uint8_t> samples(8 * 8, 120);
    ASSERT_TRUE(DecodeImage(testing_support::WriteJpeg(8, 8, 1, samples), grey).ok);
    EXPECT_NEAR(PixelAt(grey, 7, 7)[1], 120, 2);
    EXPECT_EQ(PixelAt(grey, 7, 7)[3], 255);
}

// Writes a claimed size into an encoded image's header.
std::string WithPngSize(std::string png, std::uint32_t w, std::uint32_t h) {
    // A PNG starts with an 8-byte signature, then a 4-byte length and a 4-byte type, which puts
    // the width at byte 16 and the height at byte 20, high byte first. 30000 is written as 00 00
    // 75 30. The header's checksum keeps its old value, and the size errors are expected all the
    // same.
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = static_cast<char>(w >> (24 - 8 * i));
        png[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return png;
}
// Finds the first baseline (C0) or progressive (C2) frame header after the 2-byte start marker and
// overwrites its size. Marker, length and precision take 5 bytes, then comes the height before the
// width, high byte first. Without such a header the bytes come back unchanged.
std::string WithJpegSize(std::string jpg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t i = 2; i + 8 < jpg.size(); ++i) {
        const auto m = static_cast<unsigned char>(jpg[i + 1]);
        if (static_cast<unsigned char>(jpg[i]) == 0xFF && (m == 0xC0 || m == 0xC2)) {
            jpg[i + 5] = static_cast<char>(h >> 8);
            jpg[i + 6] = static_cast<char>(h & 0xFF);
            jpg[i + 7] = static_cast<char>(w >> 8);
            jpg[i + 8] = static_cast<char>(w & 0xFF);
            break;
        }
    }
    return jpg;
}

TEST(ImageCodec, RefusesBrokenAndOversizedImagesAndLeavesTheTextureAlone) {
    const std::string png = WritePng({2, 1, PNG_COLOR_TYPE_GRAY, 8, {1, 2}});
    const std::string jpg = testing_support::SolidJpeg(8, 8, 1, 2, 3);
    engine::ImageLimits small;
    // The signature and header chunk of a PNG already take 33 bytes, so 16 refuses the valid image
    // used with this limit.
    small.maxBytes = 16;
    struct Case {
        const char* name;
        std::string bytes;
        engine::ImageLimits limits;
        const char* error;
    };
    // The files stay tiny whatever size they claim: 4096 x 1025 is 4,198,400 pixels, just 4,096
    // over the limit. The closing PNG chunk takes 12 bytes, so cutting off 20 also damages the
    // chunk before it.
    const std::vector<Case> cases = {
        {"empty", "", {}, "not a PNG or JPEG"},
        {"text", "{\"id\":1}", {}, "not a PNG or JPEG"},
        {"png signature only", png.substr(0, 8), {}, "truncated"},
        {"png cut in its data", png.substr(0, png.size() - 20), {}, "PNG"},
        {"png claiming 30000 x 30000", WithPngSize(png, 30000, 30000), {}, "over the limit"},
        {"png over 4,194,304 pixels", WithPngSize(png, 4096, 1025), {}, "over the limit"},
        {"png of zero width", WithPngSize(png, 0, 1), {}, "no pixels"},
        {"jpeg claiming 30000 x 30000", WithJpegSize(jpg, 30000, 30000), {}, "over the limit"},
        {"jpeg cut short", jpg.substr(0, jpg.size() / 2), {}, "JPEG"},
        {"jpeg header only", jpg.substr(0, 3), {}, "JPEG"},
        {"over the byte limit", png, small, "bytes is over the limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new 2 x 2 texture, whose 2 * 2 * 4 = 16 bytes must still be
        // there after the refused load.
        engine::Texture2D tex(2, 2);
        const auto r = tex.LoadImage(c.bytes, c.limits);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_EQ(tex.width, 2);
        EXPECT_EQ(tex.pixels.size(), 16u);
    }
}

TEST(ImageCodec, SpriteCoversTheGivenRectWithItsPivot) {
    auto tex = std::make_shared<engine::Texture2D>(40, 20);
    auto s = engine::Sprite::Create(tex, engine::Rect(0, 0, 40, 20), engine::Vector2(0.5f, 0.5f));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->texture, tex);
    EXPECT_EQ(s->width, 40);
    EXPECT_EQ(s->height, 20);
    EXPECT_FLOAT_EQ(s->pivot.x, 0.5f);
    // Without a texture there is no sprite: the result is null.
    EXPECT_FALSE(engine::Sprite::Create(nullptr, engine::Rect(0, 0, 1, 1), {}));
}

}  // namespace
