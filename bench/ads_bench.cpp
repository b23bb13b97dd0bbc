// House ads: our PNG decode beside raw libpng's, and reading a warm cache (a 1080x1920 image and
// two 512x512 icons) as the client does at start.

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ads/veko_ad_manager.h"
#include "platform/engine.h"
#include "platform/file_system.h"
#include "platform/image_codec.h"
#include "platform/log.h"

namespace {

// A photo-like RGBA image: smooth gradients with some noise, so it compresses like a real ad.
std::string MakePng(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
    // The fixed seed gives the same pixels on every run, which keeps timings comparable.
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * w + x) * 4;
            // The top three bits of the seed add noise of 0 to 7. The cast keeps the low byte: at
            // x = 1079 of 1080 the gradient is 254, and 254 + 7 = 261 is stored as 5.
            p[0] = static_cast<std::uint8_t>(x * 255 / w + (seed >> 29));
            p[1] = static_cast<std::uint8_t>(y * 255 / h);
            p[2] = static_cast<std::uint8_t>((x + y) & 0xFF);
            p[3] = 255;
        }
    }
    std::string out;
    engine::EncodePng(w, h, px.data(), out);
    return out;
}

const std::string& FullImage() {
    // Encoded once, on the first call. The benchmarks call this before their timed loops, so the
    // encoding is not measured.
    static const std::string png = MakePng(1080, 1920);
    return png;
}

void BM_DecodePngOurs(benchmark::State& state) {
    const std::string& png = FullImage();
    for (auto _ : state) {
        // A new image each time, so allocating the output counts here as it does in the raw libpng
        // loop.
        engine::DecodedImage image;
        engine::DecodeImage(png, image);
        benchmark::DoNotOptimize(image.rgba.data());
    }
}
BENCHMARK(BM_DecodePngOurs)->Unit(benchmark::kMillisecond);

// Read position in a PNG held in memory. It only borrows the string, which has to outlive the
// decode.
struct Reader {
    const std::string* data;
    std::size_t at;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    // png_error does not return: it jumps to the setjmp point below, so the copy never runs past
    // the end of the data.
    if (r->at + n > r->data->size()) png_error(png, "short");
    std::memcpy(out, r->data->data() + r->at, n);
    r->at += n;
}

// Raw libpng, the classic interface, expanding to RGBA8 as ours does.
void BM_DecodePngRawLibpng(benchmark::State& state) {
    const std::string& data = FullImage();
    for (auto _ : state) {
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        Reader reader{&data, 0};
        std::vector<std::uint8_t> pixels;
        std::vector<png_bytep> rows;
        // setjmp first returns 0 and decoding goes on. An error in a later libpng call returns
        // here with a non-zero value, and the structs are freed before the benchmark ends as
        // failed.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_read_struct(&png, &info, nullptr);
            state.SkipWithError("libpng failed");
            break;
        }
        png_set_read_fn(png, &reader, &ReadFromMemory);
        png_read_info(png, info);
        // The transforms turn palette, grey, 16-bit and alpha-less input into four 8-bit channels,
        // which the buffer size below relies on.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        // Has to follow the transform settings and precede the image read, so that libpng's row
        // layout takes them into account.
        png_read_update_info(png, info);
        const png_uint_32 w = png_get_image_width(png, info);
        const png_uint_32 h = png_get_image_height(png, info);
        // For the 1080x1920 image this is 8,294,400 bytes.
        pixels.resize(static_cast<std::size_t>(w) * h * 4);
        rows.resize(h);
        // libpng wants one pointer per row; these all point into the single pixel block, w * 4
        // bytes apart.
        for (png_uint_32 y = 0; y < h; ++y)
            rows[y] = pixels.data() + static_cast<std::size_t>(y) * w * 4;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_DecodePngRawLibpng)->Unit(benchmark::kMillisecond);

// The client's start with a warm cache: both records with their images read and decoded.
void BM_HouseAdsWarmCache(benchmark::State& state) {
    engine::Debug::SetConsoleLevel(engine::LogLevel::Off);
    const auto dir = std::filesystem::temp_directory_path() / "animal-bench-houseads";
    std::filesystem::create_directories(dir);
    engine::EngineOptions options;
    // The engine's data path is the directory that receives the cache files below.
    options.dataPath = dir.string();
    engine::Engine engine(options);
    game::AdData full;
    full.id = 1;
    full.app_name = "Bench";
    full.image_url = "/full.png";
    full.icon_url = "/icon.png";
    // The banner is the same record without a full image, so the cache holds two records and three
    // pictures, with one icon written under both names.
    game::AdData banner = full;
    banner.image_url.clear();
    const std::string icon = MakePng(512, 512);
    engine::FileSystem::WriteAllText((dir / "ad_full.json").string(), full.ToJson());
    engine::FileSystem::WriteAllText((dir / "ad_banner.json").string(), banner.ToJson());
    engine::FileSystem::WriteAllBytes((dir / "ad_full_image.png").string(), FullImage());
    engine::FileSystem::WriteAllBytes((dir / "ad_full_icon.png").string(), icon);
    engine::FileSystem::WriteAllBytes((dir / "ad_banner_icon.png").string(), icon);
    // Created once outside the loop, so only the two loads are timed.
    auto* client = engine::GameObject::Create("HouseAds")->AddComponent<game::VekoAdManager>();
    for (auto _ : state) {
        auto f = client->LoadAdFromLocal(game::AdType::Fullscreen);
        auto b = client->LoadAdFromLocal(game::AdType::Banner);
        benchmark::DoNotOptimize(f.get());
        benchmark::DoNotOptimize(b.get());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HouseAdsWarmCache)->Unit(benchmark::kMillisecond);

}  // namespace
