/*
 * Renders small scenes to pixels, takes them through PNG and back, and checks where a screenshot
 * may be written and when. Each capture test runs in a data folder of its own with a fixed clock,
 * and those that need a picture call BuildFixture for the camera, box and panel. CaptureScreenshot
 * accepts a name at once but writes at the end of the frame, so tests run a frame before they look
 * for the file; WriteScreenPng reports its result directly. The last test stands apart and needs
 * no engine: it checks how a tag list compares its entries.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "packs/family_panel_ui.h"
#include "platform/camera.h"
#include "platform/file_system.h"
#include "platform/image_codec.h"
#include "platform/renderer.h"
#include "platform/screen_capture.h"
#include "platform/tags.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_helpers.h"

using engine::ScreenCapture;
using engine::Vector2;
using engine::Vector3;

namespace {

class ScreenCaptureTest : public testing_support::EngineTest {
  protected:
    // The folder is named after the running test and emptied first, so files from an earlier run
    // that broke off cannot upset the checks for existing files.
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("animal-capture-" +
                   std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::EngineOptions o;
        o.dataPath = folder_.string();
        // 2024-01-31 17:45:02 UTC, an hour east: 18:45:02 local.
        o.clockStartUtcMicros = 1706723102LL * 1000000;
        o.localOffsetMinutes = 60;
        Reset(std::move(o));
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A camera at the origin looking along +z, a red box straight ahead and a green image over
    // the bottom-left quarter of the screen.
    void BuildFixture() {
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        camera_ = cam->AddComponent<engine::Camera>();
        engine::GameObject* box = engine::GameObject::Create("Box");
        box->transform()->SetPosition(Vector3(0, 0, 6));
        auto* r = box->AddComponent<engine::MeshRenderer>();
        auto red = std::make_shared<engine::Material>();
        red->color = engine::Color(1, 0, 0, 1);
        r->materials = {red};
        engine::Canvas* canvas = engine::CreateCanvas("UICanvas");
        engine::GameObject* img = engine::CreateUIObject("Panel", canvas->transform());
        // Anchors from 0 to 0.25 with no extra size cover a quarter of each side: in a 64 x 36
        // picture, columns 0 to 15 and rows 27 to 35.
        img->GetComponent<engine::RectTransform>()->Set(Vector2(0, 0), Vector2(0.25f, 0.25f),
                                                        Vector2(0.5f, 0.5f), Vector2(0, 0),
                                                        Vector2(0, 0));
        img->AddComponent<engine::Image>()->color = engine::Color(0, 1, 0, 1);
        Frames(1);
    }

    // Three bytes per pixel, row by row from the top. Pixel (2, 34) of a 64 wide picture starts at
    // (34 * 64 + 2) * 3 = 6534. The caller must keep x and y inside the picture; nothing is
    // checked here.
    static std::vector<std::uint8_t> Pixel(const engine::CapturedImage& im, int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * im.width + x) * 3;
        return {im.rgb[i], im.rgb[i + 1], im.rgb[i + 2]};
    }

    std::filesystem::path folder_;
    // Null until BuildFixture has run.
    engine::Camera* camera_ = nullptr;
};

TEST_F(ScreenCaptureTest, RendersSkyBoxesAndImagesAndThePngDecodesToThem) {
    BuildFixture();
    const engine::CapturedImage im = ScreenCapture::Render(camera_, 64, 36);
    ASSERT_EQ(im.rgb.size(), 64u * 36u * 3u);
    const std::vector<std::uint8_t> sky = Pixel(im, 63, 0);
    EXPECT_GT(sky[2], sky[0]) << "a blue sky";
    const std::vector<std::uint8_t> box = Pixel(im, 32, 18);
    // Red has just a lower bound, which leaves room for shading, while green and blue must be
    // exactly zero.
    EXPECT_GT(box[0], 100);
    EXPECT_EQ(box[1], 0);
    EXPECT_EQ(box[2], 0);
    EXPECT_EQ(Pixel(im, 2, 34), (std::vector<std::uint8_t>{0, 255, 0})) << "the image on top";
    // The bottom right corner is clear of the panel and has the same sky colour as the top right
    // one.
    EXPECT_EQ(Pixel(im, 62, 34), sky);

    std::string png;
    ASSERT_TRUE(
        engine::EncodePng(im.width, im.height, im.rgb.data(), engine::PixelFormat::Rgb8, png));
    engine::DecodedImage back;
    ASSERT_TRUE(engine::DecodeImage(png, back));
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 36);
    for (int y = 0; y < 36; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Index of the pixel, not of its bytes: the source has 3 bytes per pixel and the
            // decoded picture 4, with alpha filled in as 255.
            const std::size_t i = (static_cast<std::size_t>(y) * 64 + x);
            ASSERT_EQ(back.rgba[i * 4], im.rgb[i * 3]);
            ASSERT_EQ(back.rgba[i * 4 + 1], im.rgb[i * 3 + 1]);
            ASSERT_EQ(back.rgba[i * 4 + 2], im.rgb[i * 3 + 2]);
            ASSERT_EQ(back.rgba[i * 4 + 3], 255);
        }
    }
}

TEST_F(ScreenCaptureTest, NamesStayInsideTheDataFolder) {
    struct Case {
        const char* name;
        bool ok;
    };
    // A name may lead into a sub-folder but not be absolute or climb out, even by way of a folder
    // inside. An empty name or one ending in a slash names no file.
    for (const Case& c : std::vector<Case>{{"shot.png", true},
                                           {"photos/shot.png", true},
                                           {"/tmp/shot.png", false},
                                           {"../shot.png", false},
                                           {"photos/../../shot.png", false},
                                           {"", false},
                                           {"photos/", false}}) {
        EXPECT_EQ(static_cast<bool>(ScreenCapture::CheckName(c.name)), c.ok) << c.name;
    }
    EXPECT_FALSE(ScreenCapture::CaptureScreenshot("../escape.png"));
    // Captures are written at the end of a frame, so one has to pass before the missing file
    // proves that the refused name was not queued.
    Frames(1);
    EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "escape.png"));
}

TEST_F(ScreenCaptureTest, APhotoIsNamedByTheLocalClockAndWrittenAtFrameEnd) {
    BuildFixture();
    const std::string name = game::FamilyPanelUI::PhotoName();
    // The start time is 17:45:02 UTC; with the 60 minute offset the name must read 184502.
    EXPECT_EQ(name, "FamilyPhoto_20240131_184502.png");
    ASSERT_TRUE(ScreenCapture::CaptureScreenshot(name));
    EXPECT_FALSE(std::filesystem::exists(folder_ / name)) << "taken at the end of the frame";
    Frames(1);
    std::ifstream in(folder_ / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    engine::DecodedImage im;
    ASSERT_TRUE(engine::DecodeImage(bytes, im));
    EXPECT_GT(im.width, 0);
}

TEST_F(ScreenCaptureTest, AnUnwritableCaptureLogsAnErrorAndLeavesNoFile) {
    BuildFixture();
    // A plain file where the folder should be.
    std::ofstream(folder_ / "blocked") << "x";
    // No file can be made below a path that is itself a plain file, so the write must fail. The
    // direct call returns that failure, without waiting for the end of the frame.
    const std::filesystem::path target = folder_ / "blocked" / "shot.png";
    EXPECT_FALSE(ScreenCapture::WriteScreenPng(target.string()));
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "[ScreenCapture]"));
    Frames(2);  // play goes on
}

TEST(Tags, AddOnceAndFindByAssetOrName) {
    engine::Tags tags;
    auto huntable = std::make_shared<engine::Tag>();
    huntable->name = "Huntable";
    // The second add of the same tag and the null are both dropped, which leaves one entry.
    tags.AddTag(huntable);
    tags.AddTag(huntable);
    tags.AddTag(nullptr);
    EXPECT_EQ(tags.tags.size(), 1u);
    // Another object with the same name: tags match by name, not by address.
    auto same = std::make_shared<engine::Tag>();
    same->name = "Huntable";
    EXPECT_TRUE(tags.HasTag(same.get()));
    EXPECT_TRUE(tags.HasTag("Huntable"));
    EXPECT_FALSE(tags.HasTag("Prey"));
}

}  // namespace
