/*
 * Stores a heightmap, answers height, normal and slope queries on it, and tracks which terrains
 * are enabled. A world position goes through ToUV into fractions of the terrain, which Cell splits
 * into a grid cell and an offset for the interpolating getters. Edits of heights, resolution or
 * size raise the data's own version and a counter shared by all terrain data. Enabling, disabling
 * and destroying a terrain maintain one list, and RefreshActive must follow a change of it so that
 * activeTerrain stays its first entry.
 */
#include "platform/terrain.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/per_run.h"

namespace engine {
namespace {

// Enabled terrains in creation order; starts empty with each engine.
std::vector<Terrain*>& Terrains() {
    static PerRun<std::vector<Terrain*>> list;
    // The static initialiser registers the activeTerrain reset once, on the first call here; the
    // comma expression only gives the bool a value.
    static const bool resetActive =
        (ResetRegistry::Add([] { Terrain::activeTerrain = nullptr; }), true);
    (void)resetActive;
    return list.get();
}

void RefreshActive() {
    auto& list = Terrains();
    Terrain::activeTerrain = list.empty() ? nullptr : list.front();
}

// Splits a 0..1 coordinate into a cell index and the position inside that cell.
void Cell(float t, int n, int& index, float& frac) {
    // Needs n >= 2. With n = 33, t = 0.5 gives cell 16 and offset 0, while t = 1 gives f = 32,
    // held to cell 31 with offset 1. The cap keeps index + 1 a valid sample at the far edge.
    const float f = Mathf::Clamp01(t) * static_cast<float>(n - 1);
    index = std::min(static_cast<int>(f), n - 2);
    frac = f - static_cast<float>(index);
}

}  // namespace

// ---------------------------------------------------------------- DetailLayer

void DetailLayer::Resize(int cellsPerSide) {
    resolution = std::max(cellsPerSide, 0);
    density.assign(static_cast<std::size_t>(resolution) * static_cast<std::size_t>(resolution),
                   0.0f);
}

float DetailLayer::Get(int x, int z) const {
    if (x < 0 || z < 0 || x >= resolution || z >= resolution) return 0.0f;
    const std::size_t i = static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution) +
                          static_cast<std::size_t>(x);
    // density is a public vector and may not match resolution, so its real size is checked too.
    return i < density.size() ? density[i] : 0.0f;
}

void DetailLayer::Set(int x, int z, float value) {
    if (x < 0 || z < 0 || x >= resolution || z >= resolution) return;
    const std::size_t i = static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution) +
                          static_cast<std::size_t>(x);
    if (i < density.size()) density[i] = value;
}

float DetailLayer::Sample(float u, float v) const {
    if (resolution <= 0) return 0.0f;
    // With 4 cells, u = 0.6 falls in cell 2; u = 1 would give 4 and is held to the last cell, 3.
    const int x = std::min(static_cast<int>(Mathf::Clamp01(u) * resolution), resolution - 1);
    const int z = std::min(static_cast<int>(Mathf::Clamp01(v) * resolution), resolution - 1);
    return Get(x, z);
}

// ---------------------------------------------------------------- TerrainData

TerrainData::TerrainData() {
    heights_.assign(static_cast<std::size_t>(resolution_ * resolution_), 0.0f);
}

void TerrainData::SetHeightmapResolution(int n) {
    if (n < 2) {
        Debug::LogWarning("A terrain needs at least 2 height samples per side; using 2");
        n = 2;
    }
    resolution_ = n;
    heights_.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(n), 0.0f);
    ++version_;
    ++editCount_;
}

void TerrainData::SetSize(const Vector3& size) {
    size_ = size;
    ++version_;
    ++editCount_;
}

float TerrainData::GetNormalizedHeight(int x, int z) const {
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    return heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution_) +
                    static_cast<std::size_t>(x)];
}

float TerrainData::GetHeight(int x, int z) const {
    return GetNormalizedHeight(x, z) * size_.y;
}

void TerrainData::SetHeights(int xBase, int zBase, int width, const std::vector<float>& values) {
    if (width <= 0) return;
    // Only full rows count: 7 values at width 3 make 2 rows and the seventh is ignored. A positive
    // width raises the versions below even if no value landed inside the grid.
    const int rows = static_cast<int>(values.size()) / width;
    for (int r = 0; r < rows; ++r) {
        const int z = zBase + r;
        if (z < 0 || z >= resolution_) continue;
        for (int c = 0; c < width; ++c) {
            const int x = xBase + c;
            if (x < 0 || x >= resolution_) continue;
            heights_[static_cast<std::size_t>(z) * static_cast<std::size_t>(resolution_) +
                     static_cast<std::size_t>(x)] =
                Mathf::Clamp01(values[static_cast<std::size_t>(r * width + c)]);
        }
    }
    ++version_;
    ++editCount_;
}

void TerrainData::SetHeights(const std::vector<float>& values) {
    if (values.size() != heights_.size()) {
        Debug::LogError("TerrainData::SetHeights: expected " + std::to_string(heights_.size()) +
                        " heights, got " + std::to_string(values.size()));
        return;
    }
    SetHeights(0, 0, resolution_, values);
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    int ix, iz;
    float tx, tz;
    Cell(u, resolution_, ix, tx);
    Cell(v, resolution_, iz, tz);
    const float h00 = GetNormalizedHeight(ix, iz);
    const float h10 = GetNormalizedHeight(ix + 1, iz);
    const float h01 = GetNormalizedHeight(ix, iz + 1);
    const float h11 = GetNormalizedHeight(ix + 1, iz + 1);
    // The same two triangles the collision heightfield builds for the cell.
    float h;
    // On the diagonal tx + tz = 1 both formulas give h10 * tx + h01 * tz, so the surface has no
    // step there. With h00 = h11 = 0 and h10 = h01 = 1, offsets 0.25, 0.25 and 0.75, 0.75 both
    // give 0.5.
    if (tx + tz <= 1.0f) {
        h = h00 + (h10 - h00) * tx + (h01 - h00) * tz;
    } else {
        h = h11 + (h01 - h11) * (1.0f - tx) + (h10 - h11) * (1.0f - tz);
    }
    return h * size_.y;
}

Vector3 TerrainData::SampleNormal(int x, int z) const {
    const int n = resolution_;
    const float dx = size_.x / static_cast<float>(n - 1);
    const float dz = size_.z / static_cast<float>(n - 1);
    // Slopes are taken across both neighbours; at an edge one neighbour is the sample itself, so
    // the divisor drops from two spacings to one. A rise of 6 over two spacings of 3 is a slope of
    // 1, and the normal leans 45 degrees.
    const int x0 = std::max(x - 1, 0), x1 = std::min(x + 1, n - 1);
    const int z0 = std::max(z - 1, 0), z1 = std::min(z + 1, n - 1);
    const float sx = dx > 0 ? (GetHeight(x1, z) - GetHeight(x0, z)) / (dx * (x1 - x0)) : 0.0f;
    const float sz = dz > 0 ? (GetHeight(x, z1) - GetHeight(x, z0)) / (dz * (z1 - z0)) : 0.0f;
    return Vector3(-sx, 1.0f, -sz).normalized();
}

Vector3 TerrainData::GetInterpolatedNormal(float u, float v) const {
    int ix, iz;
    float tx, tz;
    Cell(u, resolution_, ix, tx);
    Cell(v, resolution_, iz, tz);
    const Vector3 a = Vector3::LerpUnclamped(SampleNormal(ix, iz), SampleNormal(ix + 1, iz), tx);
    const Vector3 b =
        Vector3::LerpUnclamped(SampleNormal(ix, iz + 1), SampleNormal(ix + 1, iz + 1), tx);
    // A blend of unit vectors can be shorter than 1, so it is normalised again.
    const Vector3 n = Vector3::LerpUnclamped(a, b, tz).normalized();
    return n.sqrMagnitude() > 0 ? n : Vector3::up;
}

float TerrainData::GetSteepness(float u, float v) const {
    return Vector3::Angle(GetInterpolatedNormal(u, v), Vector3::up);
}

void TerrainData::GetHeightRange(float& lowest, float& highest) const {
    // The grid never has fewer than 2 x 2 samples, so both iterators point at a real height.
    auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
    lowest = *lo * size_.y;
    highest = *hi * size_.y;
    if (lowest > highest) std::swap(lowest, highest);  // negative height scale
}

// The first match wins. The pointer aims into detailLayers, so adding or removing layers can
// invalidate it.
DetailLayer* TerrainData::FindDetailLayer(std::string_view layerName) {
    for (auto& l : detailLayers) {
        if (l.name == layerName) return &l;
    }
    return nullptr;
}

const DetailLayer* TerrainData::FindDetailLayer(std::string_view layerName) const {
    return const_cast<TerrainData*>(this)->FindDetailLayer(layerName);
}

// ---------------------------------------------------------------- Terrain

Terrain::~Terrain() {
    auto& list = Terrains();
    // Drops a terrain destroyed while still listed, which would leave a dangling pointer; if it
    // was disabled before, nothing is erased and activeTerrain stays as it is.
    if (std::erase(list, this) > 0) RefreshActive();
}

void Terrain::NotifyEnabled() {
    auto& list = Terrains();
    if (std::find(list.begin(), list.end(), this) != list.end()) return;
    // Inserting by sequence keeps the list sorted, which upper_bound relies on: enabling 5 between
    // 3 and 9 gives 3, 5, 9.
    auto at = std::upper_bound(
        list.begin(), list.end(), this,
        [](const Terrain* a, const Terrain* b) { return a->sequence() < b->sequence(); });
    list.insert(at, this);
    RefreshActive();
}

void Terrain::NotifyDisabled() {
    auto& list = Terrains();
    if (std::erase(list, this) > 0) RefreshActive();
}

std::vector<Terrain*> Terrain::activeTerrains() {
    // Returns a copy, so a caller can enable or disable terrains while looping over it.
    return Terrains();
}

Vector3 Terrain::GetPosition() const {
    return transform()->position();
}

bool Terrain::ToUV(const Vector3& p, float& u, float& v) const {
    if (!terrainData) return false;
    const Vector3 corner = GetPosition();
    const Vector3& size = terrainData->size();
    // Not clamped here: positions outside give values below 0 or above 1, which Cell clamps later.
    // A zero side gives 0 instead of a division by zero.
    u = size.x != 0 ? (p.x - corner.x) / size.x : 0.0f;
    v = size.z != 0 ? (p.z - corner.z) / size.z : 0.0f;
    return true;
}

float Terrain::SampleHeight(const Vector3& worldPosition) const {
    float u, v;
    if (!ToUV(worldPosition, u, v)) return 0.0f;
    return terrainData->GetInterpolatedHeight(u, v);
}

Vector3 Terrain::SampleNormal(const Vector3& worldPosition) const {
    float u, v;
    if (!ToUV(worldPosition, u, v)) return Vector3::up;
    return terrainData->GetInterpolatedNormal(u, v);
}

}  // namespace engine
