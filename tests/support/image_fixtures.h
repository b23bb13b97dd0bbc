/*
 * Encodes small PNG and JPEG images in memory and returns the file bytes in a std::string. For
 * PNG, the caller fills a PngDef and passes it to WritePng, which hands the rows to libpng without
 * conversion, so odd colour types and depths reach the decoder as given. For JPEG, SolidJpeg fills
 * an RGB sample buffer and WriteJpeg compresses it. Neither path reports an error to the caller: a
 * libpng error aborts the process, and libjpeg's standard handler exits it.
 */
#pragma once

// Image files made in the test with the reference libraries, for decoder and cache tests.

#include <jpeglib.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct PngDef {
    PngDef(int w, int h, int type, int depth, std::vector<std::uint8_t> r,
           std::vector<png_color> pal = {}, std::vector<std::uint8_t> palAlpha = {})
        : width(w),
          height(h),
          colorType(type),
          bitDepth(depth),
          rows(std::move(r)),
          palette(std::move(pal)),
          paletteAlpha(std::move(palAlpha)) {}
    int width;
    int height;
    int colorType;  // PNG_COLOR_TYPE_*
    int bitDepth;
    // Every row has the same byte length and starts on a byte boundary; 16-bit samples are
    // big-endian, since WritePng sets no swap.
    std::vector<std::uint8_t> rows;  // packed rows as the file stores them
    std::vector<png_color> palette;
    std::vector<std::uint8_t> paletteAlpha;  // tRNS for palettes
    // Read only when hasTransparent is set and paletteAlpha is empty.
    png_color_16 transparent{};              // tRNS for grey and RGB
    bool hasTransparent = false;
    bool interlaced = false;
};

inline void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), size);
}

// Writes exactly the colour type and bit depth asked for.
inline std::string WritePng(const PngDef& s) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so this must be set before the calls below that
    // can fail.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::abort();
    }
    png_set_write_fn(png, &out, &AppendBytes, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.bitDepth, s.colorType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), static_cast<int>(s.palette.size()));
    // May be shorter than the palette; PNG treats the remaining entries as opaque.
    if (!s.paletteAlpha.empty()) {
        png_set_tRNS(png, info, s.paletteAlpha.data(), static_cast<int>(s.paletteAlpha.size()),
                     nullptr);
    } else if (s.hasTransparent) {
        png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16*>(&s.transparent));
    }
    png_write_info(png, info);
    // The row length comes from the data, so height must not be zero and rows must hold whole
    // rows: 10 pixels at 1 bit take 2 bytes, so 3 rows are 6 bytes and the stride is 2.
    const std::size_t stride = s.rows.size() / static_cast<std::size_t>(s.height);
    std::vector<png_bytep> rows(static_cast<std::size_t>(s.height));
    for (int y = 0; y < s.height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(s.rows.data() + y * stride);
    // Takes full rows even for Adam7; libpng splits them into passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An RGB (components 3) or grey (1) JPEG at the given quality.
inline std::string WriteJpeg(int width, int height, int components,
                             const std::vector<std::uint8_t>& samples, int quality = 95) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that must be set first.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // Samples are tightly packed: at width 5 with 3 components, row 2 starts at byte 30.
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + c.next_scanline * width * components);
        jpeg_write_scanlines(&c, &row, 1);
    }
    // Flushes the last data and sets the final buffer and size, so the copy must come after it.
    jpeg_finish_compress(&c);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&c);
    // jpeg_mem_dest allocated this with malloc, and destroying the compressor does not release it.
    std::free(buffer);
    return out;
}

// A solid-colour RGB JPEG.
inline std::string SolidJpeg(int width, int height, std::uint8_t r, std::uint8_t g,
                             std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width * height * 3));
    for (std::size_t i = 0; i < px.size(); i += 3) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
    }
    return WriteJpeg(width, height, 3, px);
}

}  // namespace testing_support
