/*
 * Decodes PNG and JPEG bytes held in memory into packed RGBA8 pixels, and encodes RGB or RGBA
 * pixels as PNG. DecodeImage checks the encoded size and picks a decoder by signature; that
 * decoder passes the dimensions through CheckSize before it sizes a pixel buffer. Fatal errors
 * from the C libraries arrive as a jump or a failed return and are turned into an ImageResult with
 * a message. The output argument is assigned only after full success, so a failed call leaves the
 * caller's old image or string as it was.
 */
#include "platform/image_codec.h"

#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {

namespace {

constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

std::uint32_t BigEndian32(const unsigned char* p) {
    // PNG stores integers most significant byte first: 00 00 04 00 gives 1024. The bytes are
    // widened to unsigned before the shift, since a promoted signed int could overflow at 24 bits.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           std::uint32_t(p[3]);
}

ImageResult CheckSize(std::uint64_t w, std::uint64_t h, const ImageLimits& limits) {
    if (w == 0 || h == 0) return ImageResult::Fail("image has no pixels");
    // The sides are tested before the product, so w * h is computed only when both fit an int and
    // cannot overflow 64 bits. Limits are inclusive: with the defaults 4096 x 1024 passes and 4096
    // x 1025 fails on pixels.
    if (w > static_cast<std::uint64_t>(limits.maxSide) ||
        h > static_cast<std::uint64_t>(limits.maxSide) || w * h > limits.maxPixels) {
        return ImageResult::Fail("image of " + std::to_string(w) + " x " + std::to_string(h) +
                                 " is over the limit of " + std::to_string(limits.maxSide) +
                                 " px a side and " + std::to_string(limits.maxPixels) + " pixels");
    }
    return ImageResult::Ok();
}

ImageResult DecodePng(std::string_view bytes, DecodedImage& out, const ImageLimits& limits) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    // Signature (8), IHDR length (4) and type (4), then width and height.
    if (bytes.size() < 24 || std::memcmp(b + 12, "IHDR", 4) != 0)
        return ImageResult::Fail("PNG header is truncated or has no IHDR");
    if (auto r = CheckSize(BigEndian32(b + 16), BigEndian32(b + 20), limits); !r) return r;

    // libpng's simplified API needs the struct zeroed and its version set before the first call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        ImageResult r = ImageResult::Fail(std::string("PNG: ") + image.message);
        png_image_free(&image);
        return r;
    }
    // Checked again on the values libpng parsed itself, because the buffer below is sized from
    // these and not from the raw header bytes.
    if (auto r = CheckSize(image.width, image.height, limits); !r) {
        png_image_free(&image);
        return r;
    }
    // Makes libpng convert whatever the file holds to four 8-bit channels. PNG_IMAGE_SIZE depends
    // on the format, so this must come before the allocation.
    image.format = PNG_FORMAT_RGBA;
    // 16-bit samples without colour-space chunks are scaled, not read as linear light.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows, top row first. On success this call also releases
    // libpng's state, so the path below needs no png_image_free.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        ImageResult r = ImageResult::Fail(std::string("PNG: ") + image.message);
        png_image_free(&image);
        return r;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgba = std::move(pixels);
    return ImageResult::Ok();
}

// mgr must stay the first member: libjpeg hands back only a pointer to it, and the handlers cast
// that pointer to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which ends the process. It must not return, so it jumps to
// the setjmp in DecodeJpegRaw.
[[noreturn]] void OnJpegError(j_common_ptr c) {
    auto* e = reinterpret_cast<JpegError*>(c->err);
    (*c->err->format_message)(c, e->message);
    std::longjmp(e->jump, 1);
}

// Warnings (corrupt or premature data) are counted, not printed; a warned image is refused.
void OnJpegMessage(j_common_ptr c, int level) {
    if (level < 0) {
        auto* e = reinterpret_cast<JpegError*>(c->err);
        // Keeps the text of the first warning; later ones only raise the count. A fatal error
        // afterwards overwrites the text.
        if (e->mgr.num_warnings++ == 0) (*c->err->format_message)(c, e->message);
    }
}

// Kept apart from C++ objects with destructors: libjpeg reports errors by longjmp.
int DecodeJpegRaw(const unsigned char* data, unsigned long size, const ImageLimits* limits,
                  DecodedImage* out, JpegError* err, std::string* sizeError) {
    jpeg_decompress_struct cinfo;
    // jpeg_std_error fills in the whole manager, so the two overrides have to follow it. All of
    // this precedes jpeg_create_decompress, which can itself report an error.
    cinfo.err = jpeg_std_error(&err->mgr);
    err->mgr.error_exit = &OnJpegError;
    err->mgr.emit_message = &OnJpegMessage;
    err->message[0] = 0;
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (auto r = CheckSize(cinfo.image_width, cinfo.image_height, *limits); !r) {
        *sizeError = r.error;
        jpeg_destroy_decompress(&cinfo);
        return 0;
    }
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but has no conversion from CMYK to RGB, so those files are
    // converted by hand below. Both choices use four bytes a pixel and share one buffer layout.
    // The choice must be made between reading the header and starting the decompression.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&cinfo);
    const std::size_t w = cinfo.output_width;
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->rgba.resize(w * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The row address is taken before the read, because jpeg_read_scanlines advances
        // output_scanline.
        unsigned char* row = out->rgba.data() + std::size_t(cinfo.output_scanline) * w * 4;
        JSAMPROW rows[1] = {row};
        jpeg_read_scanlines(&cinfo, rows, 1);
        if (cmyk) {
            // Adobe stores CMYK inverted: each channel times K gives the RGB value.
            for (std::size_t x = 0; x < w; ++x) {
                unsigned char* p = row + x * 4;
                // K is saved first since its byte becomes the alpha. A stored 200 with K 128 gives
                // 200 * 128 / 255 = 100; K 255 keeps the channel and K 0 gives black.
                const unsigned k = p[3];
                p[0] = static_cast<unsigned char>(p[0] * k / 255);
                p[1] = static_cast<unsigned char>(p[1] * k / 255);
                p[2] = static_cast<unsigned char>(p[2] * k / 255);
                p[3] = 255;
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return 1;
}

ImageResult DecodeJpeg(std::string_view bytes, DecodedImage& out, const ImageLimits& limits) {
    // These objects belong to this frame, above the setjmp, so a longjmp skips none of their
    // destructors. A half-decoded picture stays in the temporary image and never reaches out.
    auto err = std::make_unique<JpegError>();
    auto image = std::make_unique<DecodedImage>();
    std::string sizeError;
    const int ok = DecodeJpegRaw(reinterpret_cast<const unsigned char*>(bytes.data()),
                                 static_cast<unsigned long>(bytes.size()), &limits, image.get(),
                                 err.get(), &sizeError);
    // Tested before ok, which is 0 in this case too, while err->message would still be empty.
    if (!sizeError.empty()) return ImageResult::Fail(sizeError);
    if (!ok) return ImageResult::Fail(std::string("JPEG: ") + err->message);
    if (err->mgr.num_warnings > 0)
        return ImageResult::Fail(std::string("JPEG data is corrupt: ") + err->message);
    out = std::move(*image);
    return ImageResult::Ok();
}

}  // namespace

ImageFormat DetectImageFormat(std::string_view bytes) {
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0)
        return ImageFormat::Png;
    // The casts matter where char is signed: 0xFF would otherwise compare as -1.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8 &&
        static_cast<unsigned char>(bytes[2]) == 0xFF)
        return ImageFormat::Jpeg;
    return ImageFormat::Unknown;
}

ImageResult DecodeImage(std::string_view bytes, DecodedImage& out, const ImageLimits& limits) {
    if (bytes.size() > limits.maxBytes) {
        return ImageResult::Fail("image data of " + std::to_string(bytes.size()) +
                                 " bytes is over the limit of " + std::to_string(limits.maxBytes));
    }
    switch (DetectImageFormat(bytes)) {
        case ImageFormat::Png:
            return DecodePng(bytes, out, limits);
        case ImageFormat::Jpeg:
            return DecodeJpeg(bytes, out, limits);
        case ImageFormat::Unknown:
            break;
    }
    return ImageResult::Fail("not a PNG or JPEG image");
}

namespace {

void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Given to libpng because a null flush function would select its default, which treats the io
// pointer as a FILE.
void FlushNothing(png_structp) {}

void WarnNothing(png_structp, png_const_charp) {}

// libpng requires its error handler not to return. The text goes into the string registered with
// png_create_write_struct, then control jumps to the setjmp in EncodePng.
void FailEncode(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message ? message : "unknown error";
    png_longjmp(png, 1);
}

}  // namespace

ImageResult EncodePng(int width, int height, const std::uint8_t* pixels, PixelFormat format,
                      std::string& out) {
    if (width <= 0 || height <= 0 || !pixels) return ImageResult::Fail("no pixels to encode");
    const int channels = format == PixelFormat::Rgb8 ? 3 : 4;
    // One pass straight into the buffer: the encoded size is not known in advance, and a
    // second, measuring pass would double the cost of every capture.
    std::string error;
    std::string buffer;
    // Only a starting capacity, at a quarter byte a pixel: 1920 x 1080 reserves 519424 bytes.
    // Appending grows it when needed.
    buffer.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 4 + 1024);
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, FailEncode, WarnNothing);
    if (!png) return ImageResult::Fail("PNG: out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return ImageResult::Fail("PNG: out of memory");
    }
    // A libpng failure in any call below lands here. The strings are declared above this point, so
    // they are still destroyed normally on return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return ImageResult::Fail("PNG: " + error);
    }
    png_set_write_fn(png, &buffer, AppendToString, FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed, so 5 RGB pixels take 15 bytes with no padding.
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    for (int y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<std::size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    out = std::move(buffer);
    return ImageResult::Ok();
}

ImageResult EncodePng(int width, int height, const std::uint8_t* rgba, std::string& out) {
    return EncodePng(width, height, rgba, PixelFormat::Rgba8, out);
}

}  // namespace engine
