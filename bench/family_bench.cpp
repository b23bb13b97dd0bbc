// Screen capture of the default game scene (render, PNG write against plain libpng on the same
// pixels) and the family's share of a frame with six members, their markers and a candidate.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_scene.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "creatures/spawn_manager.h"
#include "packs/courtship.h"
#include "packs/family_interaction.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "packs/player_family_system.h"
#include "platform/engine.h"
#include "platform/file_system.h"
#include "platform/image_codec.h"
#include "platform/screen_capture.h"

namespace {

engine::EngineOptions Hd() {
    engine::EngineOptions o;
    o.screen.width = 1280;
    o.screen.height = 720;
    o.screen.safeArea = engine::Rect(0, 0, 1280, 720);
    return o;
}

void BM_CaptureRenderDefaultScene(benchmark::State& state) {
    engine::Engine e(Hd());
    bench_support::EnterMap(1);
    e.RunFor(5.0, 33333);
    for (auto _ : state) {
        engine::CapturedImage im = engine::ScreenCapture::Render(1280, 720);
        benchmark::DoNotOptimize(im.rgb.data());
    }
}
BENCHMARK(BM_CaptureRenderDefaultScene)->Unit(benchmark::kMillisecond);

engine::CapturedImage SceneImage() {
    engine::Engine e(Hd());
    bench_support::EnterMap(1);
    e.RunFor(5.0, 33333);
    return engine::ScreenCapture::Render(1280, 720);
}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}
void NoFlush(png_structp) {}

// The plain libpng write of the same pixels: the yardstick of the codec's own write.
void BM_CapturePngRawLibpng(benchmark::State& state) {
    const engine::CapturedImage im = SceneImage();
    for (auto _ : state) {
        std::string out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(png, &out, AppendBytes, NoFlush);
        png_set_IHDR(png, info, 1280, 720, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < 720; ++y)
            png_write_row(png, im.rgb.data() + static_cast<std::size_t>(y) * 1280 * 3);
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CapturePngRawLibpng)->Unit(benchmark::kMillisecond);

void BM_CapturePngEncode(benchmark::State& state) {
    const engine::CapturedImage im = SceneImage();
    for (auto _ : state) {
        std::string out;
        engine::EncodePng(1280, 720, im.rgb.data(), engine::PixelFormat::Rgb8, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_CapturePngEncode)->Unit(benchmark::kMillisecond);

// Render, encode and the file system's safe write, as a photo does.
void BM_CaptureWriteFile(benchmark::State& state) {
    engine::Engine e(Hd());
    bench_support::EnterMap(1);
    e.RunFor(5.0, 33333);
    const std::string path = "/tmp/animal-bench-capture.png";
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::ScreenCapture::WriteScreenPng(path));
    engine::FileSystem::Delete(path);
}
BENCHMARK(BM_CaptureWriteFile)->Unit(benchmark::kMillisecond);

// One frame of the family's own work with the player, a mate and four cubs, their markers and a
// wandering candidate: the buff check, the candidate's range check, the markers' motion, and the
// hunger step and protection scan shared out over the frames between them.
void BM_FamilyShareOfFrame(benchmark::State& state) {
    engine::Engine e;
    bench_support::EnterMap(1);
    e.RunFor(2.0, 33333);
    game::PlayerFamilySystem* family = game::PlayerFamilySystem::Instance.get();
    game::CourtshipManager* courtship = game::CourtshipManager::Instance.get();
    game::FamilyInteraction* care = game::FamilyInteraction::Instance.get();
    game::SpawnManager* spawner = game::SpawnManager::Instance.get();
    game::Player* player = game::Player::Instance.get();
    if (!family || !courtship || !care || !spawner || !player) {
        state.SkipWithError("the map has no family services");
        return;
    }
    family->debugMode = courtship->debugMode = care->debugMode = false;
    const engine::Vector3 at = player->transform()->position();
    engine::GameObject* mate = spawner->SpawnPrefabByName("Mate_0", at + engine::Vector3(3, 0, 0));
    if (!mate || !family->AddMate(mate->GetComponent<game::AnimalStats>())) {
        state.SkipWithError("no mate");
        return;
    }
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* cub =
            spawner->SpawnPrefabByName("Cub_0", at + engine::Vector3(-3.0f * (i + 1), 0, 0));
        auto* s = cub ? cub->GetComponent<game::AnimalStats>() : nullptr;
        if (!s || !game::PackManager::Instance->AddMemberToPack(family->family, s)) {
            state.SkipWithError("no cub");
            return;
        }
        family->ConvertToFamilyMember(s);
    }
    courtship->SpawnMate();
    e.RunFor(0.5, 33333);
    std::vector<game::FamilyMarkerMotion*> markers =
        engine::FindObjectsOfType<game::FamilyMarkerMotion>();
    std::int64_t frame = 0;
    for (auto _ : state) {
        family->Update();
        courtship->Update();
        for (game::FamilyMarkerMotion* m : markers)
            m->Update();
        // 30 frames a second: hunger every 10 s, the scan every 1.5 s.
        if (++frame % 300 == 0) care->DecayHunger();
        if (frame % 45 == 0) care->ScanAndAlert();
    }
    state.counters["members"] = family->MemberCount();
    state.counters["markers"] = static_cast<double>(markers.size());
}
BENCHMARK(BM_FamilyShareOfFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
