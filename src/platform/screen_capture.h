#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/result.h"

namespace engine {

class Camera;

// A picture of the view: RGB8, top row first.
struct CapturedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Screen captures of the headless game. There is no GPU, so a small software rasteriser with a
// depth buffer draws what the main camera sees as flat shapes: the sky colour, every active
// terrain shaded by its slope, every enabled renderer's world box in its material colour, and
// then the screen-space canvases' active images as filled rectangles in draw order (texts are
// left out). A capture asked for during a frame is taken at the end of that frame, after the
// layouts are rebuilt, and written as PNG by the file system's safe write.
class ScreenCapture : public EngineService {
  public:
    static constexpr int kRank = kRankCapture;

    // Asks for a capture of this frame's screen into `fileName`, a name inside the data folder
    // (sub-folders allowed). Absolute names and ".." parts are refused, as is a name without a
    // file part; the refusal is logged and returned.
    static Result CaptureScreenshot(const std::string& fileName);
    // Whether a capture name stays inside the data folder.
    static Result CheckName(std::string_view fileName);

    // Draws the main camera's view (none: the sky alone) at the given size.
    static CapturedImage Render(int width, int height);
    static CapturedImage Render(const Camera* camera, int width, int height);
    // Draws the screen at the screen size and writes it as PNG to `path`, any path the caller
    // chose (the host's --capture). A failure is logged and leaves no partial file.
    static Result WriteScreenPng(const std::string& path);

    // Captures written and failed since the engine started.
    int written() const { return written_; }
    int failed() const { return failed_; }

    void EndOfFrame() override;

  private:
    std::vector<std::string> pending_;
    int written_ = 0;
    int failed_ = 0;
};

}  // namespace engine
