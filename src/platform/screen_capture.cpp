/*
 * Draws a simplified picture of the game in software and saves it as PNG. Capture requests are
 * checked and queued, and EndOfFrame later turns each into a file through WriteScreenPng. Render
 * fills the image with sky, draws terrains and one shaded box per renderer through a
 * depth-buffered Raster, then lays the canvases over them. The canvases must come last, because
 * their rectangles ignore depth. World drawing needs an enabled camera; sky and canvases do not.
 */
#include "platform/screen_capture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/application.h"
#include "platform/camera.h"
#include "platform/file_system.h"
#include "platform/image_codec.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/renderer.h"
#include "platform/rendering_service.h"
#include "platform/terrain.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace engine {

namespace {

constexpr Color kSky(0.53f, 0.73f, 0.93f, 1.0f);
constexpr Color kGround(0.34f, 0.52f, 0.24f, 1.0f);
// Most cells a terrain is drawn with per side: a picture needs no more, and the cost stays flat
// whatever the height field's resolution.
constexpr int kTerrainCells = 128;

// Clamps before scaling, so colours brightened past 1 stay at 255 instead of wrapping. 0.5 gives
// 127.5, which rounds to 128.
std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// How much light a surface facing `normal` takes from the fixed sun.
float Light(const Vector3& normal) {
    // A surface turned away from the sun keeps 0.45, so it is never black from lighting alone. One
    // facing straight up has a dot product of about 0.92 and gets about 0.96.
    static const Vector3 sun = Vector3(0.35f, 1.0f, 0.25f).normalized();
    return 0.45f + 0.55f * std::max(0.0f, Vector3::Dot(normal, sun));
}

// A point in the camera's space: x right, y up, z forward.
struct ViewPoint {
    float x, y, z;
};

// Perspective projection of the camera onto an image of the given size, a depth buffer and the
// triangles drawn into it.
class Raster {
  public:
    // Writes into the caller's pixels by reference, so rgb must already hold width * height * 3
    // bytes and outlive the raster. Without a camera the projection keeps its defaults, which is
    // enough for Rect2D.
    Raster(const Camera* camera, int width, int height, std::vector<std::uint8_t>& rgb)
        : w_(width), h_(height), rgb_(rgb), depth_(static_cast<std::size_t>(width) * height, 0.0f) {
        if (!camera) return;
        const Transform* t = camera->transform();
        position_ = t->position();
        inverse_ = Quaternion::Inverse(t->rotation());
        // A near plane of at least 0.01 keeps the divisions by z in Fill finite, and a far plane
        // at least 0.01 behind it keeps the visible range from being empty.
        near_ = std::max(camera->nearClipPlane, 0.01f);
        invFar_ = 1.0f / std::max(camera->farClipPlane, near_ + 0.01f);
        const float tanV = std::tan(camera->fieldOfView * Mathf::Deg2Rad * 0.5f);
        const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
        // Pixels per unit of x/z and y/z.
        sx_ = 0.5f * static_cast<float>(width) / (tanV * aspect);
        // The width cancels out of sx_, so both scales are equal and pixels are square. A 60
        // degree view at height 1080 gives 540 / 0.577, about 935 pixels per unit.
        sy_ = 0.5f * static_cast<float>(height) / tanV;
    }

    // Undoes the camera's position first and its rotation second. The camera's scale plays no
    // part.
    ViewPoint ToView(const Vector3& world) const {
        const Vector3 v = inverse_ * (world - position_);
        return {v.x, v.y, v.z};
    }

    // A triangle in camera space, clipped against the near plane.
    void Triangle(const ViewPoint& a, const ViewPoint& b, const ViewPoint& c, const Color& color) {
        // Corners behind the camera would project mirrored, and z = 0 would divide by zero, so
        // Fill is given only corners at or beyond the near plane.
        const bool ina = a.z >= near_, inb = b.z >= near_, inc = c.z >= near_;
        if (ina && inb && inc) {
            Fill(a, b, c, color);
            return;
        }
        if (!ina && !inb && !inc) return;
        // Sutherland-Hodgman against z = near: at most four corners remain.
        ViewPoint in[3] = {a, b, c};
        ViewPoint out[4];
        // One corner in front leaves a triangle, two leave a quad. Going round the edges in order
        // keeps the corners in sequence, which the fan below relies on.
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const ViewPoint& p = in[i];
            const ViewPoint& q = in[(i + 1) % 3];
            const bool pin = p.z >= near_, qin = q.z >= near_;
            if (pin) out[n++] = p;
            if (pin != qin) {
                // The ends lie on different sides, so q.z - p.z is not zero. With near at 0.3, p.z
                // = 0.1 and q.z = 0.5, s is 0.5. The new corner takes near_ itself, free of
                // rounding error.
                const float s = (near_ - p.z) / (q.z - p.z);
                out[n++] = {p.x + (q.x - p.x) * s, p.y + (q.y - p.y) * s, near_};
            }
        }
        // A fan from the first corner: four corners give triangles 0-1-2 and 0-2-3.
        for (int i = 1; i + 1 < n; ++i)
            Fill(out[0], out[i], out[i + 1], color);
    }

    // A rectangle in image pixels (origin at the bottom left, as the screen has it), blended
    // over what is drawn.
    void Rect2D(float x0, float y0, float x1, float y1, const Color& color) {
        if (color.a <= 0.0f) return;
        // Covers pixels whose centres lie in the half-open range from x0 to x1, so rectangles
        // sharing an edge do not blend a pixel twice. From 2.5 to 4.0 the columns are 2 and 3.
        const int left = std::max(0, static_cast<int>(std::ceil(x0 - 0.5f)));
        const int right = std::min(w_, static_cast<int>(std::ceil(x1 - 0.5f)));
        const int bottom = std::max(0, static_cast<int>(std::ceil(y0 - 0.5f)));
        const int top = std::min(h_, static_cast<int>(std::ceil(y1 - 0.5f)));
        const float a = std::min(color.a, 1.0f);
        const float r = color.r * 255.0f, g = color.g * 255.0f, b = color.b * 255.0f;
        for (int y = bottom; y < top; ++y) {
            // Screen y runs up while image rows run down: y = 0 is the last row, h_ - 1.
            std::uint8_t* row = rgb_.data() + static_cast<std::size_t>(h_ - 1 - y) * w_ * 3;
            for (int x = left; x < right; ++x) {
                std::uint8_t* px = row + static_cast<std::size_t>(x) * 3;
                px[0] = Blend(px[0], r, a);
                px[1] = Blend(px[1], g, a);
                px[2] = Blend(px[2], b, a);
            }
        }
    }

  private:
    // Moves the old value towards the new by a: 100 under 200 at 0.25 gives 125. Clamping comes
    // last, because `over` may exceed 255 for a bright colour.
    static std::uint8_t Blend(std::uint8_t under, float over, float a) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(
            static_cast<float>(under) + (over - static_cast<float>(under)) * a, 0.0f, 255.0f)));
    }

    // Projects and fills a triangle whose corners all lie in front of the near plane. Depth is
    // 1/z, which interpolates linearly across the screen; nearer is larger.
    void Fill(const ViewPoint& a, const ViewPoint& b, const ViewPoint& c, const Color& color) {
        // Skipped only if all three corners are past the far plane. A triangle that crosses it is
        // cut pixel by pixel in the loop below.
        if (a.z * invFar_ > 1.0f && b.z * invFar_ > 1.0f && c.z * invFar_ > 1.0f) return;
        const float cx = 0.5f * static_cast<float>(w_), cy = 0.5f * static_cast<float>(h_);
        // Image rows run down from the top.
        const float ax = cx + a.x / a.z * sx_, ay = cy - a.y / a.z * sy_;
        const float bx = cx + b.x / b.z * sx_, by = cy - b.y / b.z * sy_;
        const float qx = cx + c.x / c.z * sx_, qy = cy - c.y / c.z * sy_;
        // Twice the signed area on screen. Its sign depends on the winding, and dividing the
        // weights by it cancels that sign, so triangles are filled whichever way they face.
        const float area = (bx - ax) * (qy - ay) - (by - ay) * (qx - ax);
        // Written as a negated comparison so that a NaN area is rejected along with edge-on
        // triangles, before the division by area.
        if (!(std::fabs(area) > 1e-9f)) return;
        const float minx = std::min({ax, bx, qx}), maxx = std::max({ax, bx, qx});
        const float miny = std::min({ay, by, qy}), maxy = std::max({ay, by, qy});
        // The bounding box is cut to the image, which keeps the row and column indexes inside both
        // buffers. The upper limits are inclusive.
        const int x0 = std::max(0, static_cast<int>(std::floor(minx)));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(maxx)));
        const int y0 = std::max(0, static_cast<int>(std::floor(miny)));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(maxy)));
        if (x0 > x1 || y0 > y1) return;
        const float inv = 1.0f / area;
        // Halfway on screen between depths 2 and 4, 1/z is the mean of 0.5 and 0.25, or 0.375: a
        // true depth of about 2.67, not 3.
        const float za = 1.0f / a.z, zb = 1.0f / b.z, zc = 1.0f / c.z;
        const std::uint8_t r = Byte(color.r), g = Byte(color.g), bl = Byte(color.b);
        for (int y = y0; y <= y1; ++y) {
            const float py = static_cast<float>(y) + 0.5f;
            float* depthRow = depth_.data() + static_cast<std::size_t>(y) * w_;
            std::uint8_t* row = rgb_.data() + static_cast<std::size_t>(y) * w_ * 3;
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f;
                // Barycentric weights of b and c; a takes the rest.
                const float wb = ((px - ax) * (qy - ay) - (py - ay) * (qx - ax)) * inv;
                const float wc = ((bx - ax) * (py - ay) - (by - ay) * (px - ax)) * inv;
                const float wa = 1.0f - wb - wc;
                // A weight of zero counts as inside, so neighbouring triangles leave no gap along
                // a shared edge.
                if (wa < 0.0f || wb < 0.0f || wc < 0.0f) continue;
                const float z = wa * za + wb * zb + wc * zc;
                // On equal depth the surface drawn first stays. Values below invFar_ lie past the
                // far plane.
                if (z <= depthRow[x] || z < invFar_) continue;
                depthRow[x] = z;
                std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
                p[0] = r;
                p[1] = g;
                p[2] = bl;
            }
        }
    }

    int w_, h_;
    std::vector<std::uint8_t>& rgb_;
    // Starting at 0, which stands for infinite distance, lets the first surface in range win.
    std::vector<float> depth_;  // 1/z of the nearest surface; 0 where only sky
    Vector3 position_;
    Quaternion inverse_;
    float near_ = 0.3f;
    float invFar_ = 0.001f;
    float sx_ = 1.0f, sy_ = 1.0f;
};

// Opaque whatever the source alpha, as Fill does not blend.
Color Shade(const Color& c, float light) {
    return Color(c.r * light, c.g * light, c.b * light, 1.0f);
}

void DrawTerrain(Raster& raster, const Terrain& terrain) {
    const TerrainData* data = terrain.terrainData.get();
    if (!data || data->heightmapResolution() < 2) return;
    const int res = data->heightmapResolution();
    // Rounded up so the cell limit holds: 513 samples give a step of 4 and 128 cells, 200 give a
    // step of 2 and 100 cells.
    const int step = std::max(1, (res - 1 + kTerrainCells - 1) / kTerrainCells);
    std::vector<int> samples;
    for (int i = 0; i < res - 1; i += step)
        samples.push_back(i);
    // The loop stops short of the last sample, so it is added here and the terrain reaches its far
    // edge. The last cell may be narrower than the rest.
    samples.push_back(res - 1);
    const int n = static_cast<int>(samples.size());
    const Vector3 corner = terrain.GetPosition();
    const Vector3& size = data->size();
    const float cell = 1.0f / static_cast<float>(res - 1);
    std::vector<Vector3> world(static_cast<std::size_t>(n) * n);
    // Corners are transformed once up front, since neighbouring cells share them.
    std::vector<ViewPoint> view(world.size());
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const int x = samples[static_cast<std::size_t>(i)];
            const int z = samples[static_cast<std::size_t>(j)];
            const Vector3 p(corner.x + static_cast<float>(x) * cell * size.x,
                            corner.y + data->GetHeight(x, z),
                            corner.z + static_cast<float>(z) * cell * size.z);
            const std::size_t k = static_cast<std::size_t>(j) * n + i;
            world[k] = p;
            view[k] = raster.ToView(p);
        }
    }
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            // The digits are the steps in x and z: k10 is one column on, k01 one row on.
            const std::size_t k00 = static_cast<std::size_t>(j) * n + i, k10 = k00 + 1;
            const std::size_t k01 = k00 + n, k11 = k01 + 1;
            // Both halves of the cell take the cell's own slope.
            const Vector3 normal =
                Vector3::Cross(world[k01] - world[k00], world[k10] - world[k00]).normalized();
            // Slopes are lit from their upper side, so a normal pointing down is turned over
            // first.
            const Color c = Shade(kGround, Light(normal.y < 0 ? normal * -1.0f : normal));
            raster.Triangle(view[k00], view[k01], view[k11], c);
            raster.Triangle(view[k00], view[k11], view[k10], c);
        }
    }
}

void DrawBox(Raster& raster, const Bounds& box, const Color& color) {
    const Vector3 lo = box.min(), hi = box.max();
    ViewPoint v[8];
    // The bits of i choose the corner: bit 0 the high x, bit 1 the high y, bit 2 the high z.
    // Corner 5 is high x, low y, high z.
    for (int i = 0; i < 8; ++i) {
        v[i] = raster.ToView(
            Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z));
    }
    struct Face {
        int a, b, c, d;
        Vector3 normal;
    };
    // Corners are listed in order around each face, so a-c is a diagonal and the two triangles
    // below cover the face. Hidden faces are drawn too and lose to the depth test.
    static const Face faces[6] = {
        {0, 2, 6, 4, Vector3(-1, 0, 0)}, {1, 5, 7, 3, Vector3(1, 0, 0)},
        {0, 4, 5, 1, Vector3(0, -1, 0)}, {2, 3, 7, 6, Vector3(0, 1, 0)},
        {0, 1, 3, 2, Vector3(0, 0, -1)}, {4, 6, 7, 5, Vector3(0, 0, 1)},
    };
    for (const Face& f : faces) {
        const Color c = Shade(color, Light(f.normal));
        raster.Triangle(v[f.a], v[f.b], v[f.c], c);
        raster.Triangle(v[f.a], v[f.c], v[f.d], c);
    }
}

// Depth first in child order: the order a canvas draws its graphics in. Nested canvases that
// sort themselves are drawn in their own turn.
void DrawCanvasTree(Raster& raster, const Transform* t, float scaleX, float scaleY, bool root) {
    const GameObject* go = t->gameObject();
    // An inactive object ends the walk here, leaving out its children as well.
    if (!go->activeInHierarchy()) return;
    // The starting canvas skips this test, or one that overrides sorting would return at once and
    // not be drawn in its own turn either.
    if (!root) {
        if (const Canvas* nested = go->GetComponent<Canvas>();
            nested && nested->isActiveAndEnabled() && nested->overrideSorting)
            return;
    }
    if (const Image* image = go->GetComponent<Image>(); image && image->isActiveAndEnabled()) {
        if (const auto* rt = go->GetComponent<RectTransform>()) {
            const engine::Rect r = rt->worldRect();
            float x0 = r.x, x1 = r.x + r.width, y0 = r.y, y1 = r.y + r.height;
            if (image->type == Image::Type::Filled) {
                // The filled part grows from the left or bottom edge: 0.25 of a 200 wide image
                // ends 50 from its left. Other fill methods draw the whole rectangle.
                const float f = std::clamp(image->fillAmount(), 0.0f, 1.0f);
                if (image->fillMethod == Image::FillMethod::Horizontal) x1 = x0 + r.width * f;
                if (image->fillMethod == Image::FillMethod::Vertical) y1 = y0 + r.height * f;
            }
            raster.Rect2D(x0 * scaleX, y0 * scaleY, x1 * scaleX, y1 * scaleY, image->color);
        }
    }
    for (const Transform* child : t->children())
        DrawCanvasTree(raster, child, scaleX, scaleY, false);
}

void DrawCanvases(Raster& raster, int width, int height) {
    UISystem* ui = UISystem::Find();
    if (!ui) return;
    std::vector<const Canvas*> roots;
    for (const Ref<Canvas>& ref : ui->canvases()) {
        const Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || c->renderMode == RenderMode::WorldSpace) continue;
        // Matches the test in DrawCanvasTree: a nested canvas skipped there gets its own entry
        // here.
        if (c->isRootCanvas() || c->overrideSorting) roots.push_back(c);
    }
    // A stable sort keeps canvases of equal order in the sequence the UI system lists them, with
    // higher orders drawn later and so on top.
    std::stable_sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->effectiveSortingOrder() < b->effectiveSortingOrder();
    });
    // Canvas rectangles are in screen pixels, so a 960 wide picture of a 1920 wide screen scales x
    // by 0.5. The minimum of 1 avoids dividing by zero.
    const float sx = static_cast<float>(width) / static_cast<float>(std::max(Screen::width(), 1));
    const float sy = static_cast<float>(height) / static_cast<float>(std::max(Screen::height(), 1));
    for (const Canvas* c : roots)
        DrawCanvasTree(raster, c->transform(), sx, sy, true);
}

Color SkyColour(const Camera* camera) {
    const Skybox* skybox = camera ? camera->gameObject()->GetComponent<Skybox>() : nullptr;
    const Material* m = skybox ? skybox->material.get() : nullptr;
    if (!m) return kSky;
    const float exposure = m->HasProperty("_Exposure") ? m->GetFloat("_Exposure") : 1.0f;
    // The limits keep an extreme exposure from turning the sky black or washing it out. Channels
    // may still pass 1 here; Byte cuts them.
    const float e = std::clamp(exposure, 0.2f, 1.5f);
    return Color(kSky.r * e, kSky.g * e, kSky.b * e, 1.0f);
}

}  // namespace

// Judges the text of the name alone, without touching the disk.
Result ScreenCapture::CheckName(std::string_view fileName) {
    if (fileName.empty()) return Result::Fail("a capture needs a file name");
    const std::filesystem::path p{std::string(fileName)};
    // The root tests add to is_absolute: on Windows "C:shot.png" has a root name and "\shot.png" a
    // root directory, yet neither is absolute.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory())
        return Result::Fail("capture name \"" + std::string(fileName) +
                            "\" is absolute; captures stay inside the data folder");
    // A ".." is refused anywhere, even in "a/../b.png", which would end up inside the folder.
    for (const auto& part : p) {
        if (part == "..")
            return Result::Fail("capture name \"" + std::string(fileName) +
                                "\" leaves the data folder");
    }
    // Catches names that end in a folder, such as "shots/" or "shots/.".
    if (!p.has_filename() || p.filename() == ".")
        return Result::Fail("capture name \"" + std::string(fileName) + "\" names no file");
    return Result::Ok();
}

// Success means the name was accepted and queued, not that a file exists. Drawing and writing wait
// for EndOfFrame, and their errors reach the log, not this caller.
Result ScreenCapture::CaptureScreenshot(const std::string& fileName) {
    if (Result r = CheckName(fileName); !r) {
        Debug::LogError("[ScreenCapture] " + r.error);
        return r;
    }
    Engine::Current().Service<ScreenCapture>().pending_.push_back(fileName);
    return Result::Ok();
}

// With no rendering service the camera stays null, and the picture holds the plain sky and the
// canvases.
CapturedImage ScreenCapture::Render(int width, int height) {
    Camera* camera = nullptr;
    if (RenderingService* rendering = Engine::Current().FindService<RenderingService>())
        camera = rendering->MainCamera();
    return Render(camera, width, height);
}

CapturedImage ScreenCapture::Render(const Camera* camera, int width, int height) {
    CapturedImage image;
    // A size of zero or less returns an image with no pixels, which WriteScreenPng takes as its
    // sign of failure.
    if (width <= 0 || height <= 0) return image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    const Color sky = SkyColour(camera);
    const std::uint8_t skyPx[3] = {Byte(sky.r), Byte(sky.g), Byte(sky.b)};
    for (std::size_t i = 0; i < image.rgb.size(); i += 3) {
        image.rgb[i] = skyPx[0];
        image.rgb[i + 1] = skyPx[1];
        image.rgb[i + 2] = skyPx[2];
    }
    Raster raster(camera, width, height, image.rgb);
    if (camera && camera->isActiveAndEnabled()) {
        for (const Terrain* terrain : Terrain::activeTerrains()) {
            // The culling mask has one bit per layer: an object on layer 3 is drawn if the bit of
            // value 8 is set.
            if (terrain->gameObject()->activeInHierarchy() &&
                (camera->cullingMask & (1 << terrain->gameObject()->layer())))
                DrawTerrain(raster, *terrain);
        }
        if (RenderingService* rendering = Engine::Current().FindService<RenderingService>()) {
            for (const Renderer* r : rendering->renderers()) {
                if (!r || !r->isActiveAndEnabled()) continue;
                const GameObject* go = r->gameObject();
                if (!(camera->cullingMask & (1 << go->layer()))) continue;
                // Particles are effects, not shapes: a box around them would hide the view.
                if (go->GetComponent<ParticleSystem>()) continue;
                const Material* m = r->material().get();
                DrawBox(raster, r->bounds(), m ? m->color : Color::white);
            }
        }
    }
    DrawCanvases(raster, width, height);
    return image;
}

// Logs its own failures as well as returning them, so a caller need not log them again.
Result ScreenCapture::WriteScreenPng(const std::string& path) {
    const CapturedImage image = Render(Screen::width(), Screen::height());
    if (image.rgb.empty()) {
        Result r = Result::Fail("the screen has no size to capture");
        Debug::LogError("[ScreenCapture] " + r.error);
        return r;
    }
    std::string png;
    if (Result r = EncodePng(image.width, image.height, image.rgb.data(), PixelFormat::Rgb8, png);
        !r) {
        Debug::LogError("[ScreenCapture] cannot encode " + path + ": " + r.error);
        return r;
    }
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has an empty parent and needs no folder.
    if (!parent.empty() && !FileSystem::DirectoryExists(parent.string())) {
        if (Result r = FileSystem::CreateDirectory(parent.string()); !r) {
            Debug::LogError("[ScreenCapture] cannot write " + path + ": " + r.error);
            return r;
        }
    }
    if (Result r = FileSystem::WriteAllBytes(path, png); !r) {
        Debug::LogError("[ScreenCapture] cannot write " + path + ": " + r.error);
        return r;
    }
    Debug::Log("[ScreenCapture] saved " + path);
    return Result::Ok();
}

void ScreenCapture::EndOfFrame() {
    if (pending_.empty()) return;
    // The queue is emptied before writing, so a capture requested meanwhile waits for the next
    // call instead of changing the list being walked.
    std::vector<std::string> names = std::move(pending_);
    pending_.clear();
    for (const std::string& name : names) {
        const std::string path = FileSystem::DataPath(name);
        Result r =
            path.empty() ? Result::Fail("the game has no data folder") : WriteScreenPng(path);
        // A failed capture is counted and the rest still go ahead.
        if (r) {
            ++written_;
        } else {
            // Only the missing data folder is logged here, since WriteScreenPng has already logged
            // its own errors.
            if (path.empty())
                Debug::LogError("[ScreenCapture] cannot save " + name + ": " + r.error);
            ++failed_;
        }
    }
}

}  // namespace engine
