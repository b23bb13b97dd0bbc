#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"

namespace engine {

// A named density grid laid over the terrain (grass, flowers, ...), read by creature AI.
struct DetailLayer {
    std::string name;
    int resolution = 0;          // cells per side
    std::vector<float> density;  // resolution * resolution, row-major by z then x

    void Resize(int cellsPerSide);
    // Out-of-range cells read 0 and ignore writes.
    float Get(int x, int z) const;
    void Set(int x, int z, float value);
    // Density of the cell under (u, v), both in 0..1 across the terrain (clamped).
    float Sample(float u, float v) const;
};

// Height samples of a terrain. Heights are normalised (0..1) and scaled by size.y; sample (x, z)
// sits at (x * size.x / (n - 1), z * size.z / (n - 1)) from the terrain's corner. Each cell is two
// triangles split along its (x + 1, z)-(x, z + 1) diagonal, the same surface rays hit.
class TerrainData : public Asset {
  public:
    TerrainData();

    int heightmapResolution() const { return resolution_; }
    // Resizes the grid (at least 2 samples per side); every height becomes 0.
    void SetHeightmapResolution(int n);
    // x width, y height scale, z length (world units).
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& size);

    // n * n normalised heights, row-major by z then x.
    const std::vector<float>& heights() const { return heights_; }
    // Scaled height of sample (x, z); indices are clamped to the grid.
    float GetHeight(int x, int z) const;
    // Normalised height of sample (x, z); indices are clamped to the grid.
    float GetNormalizedHeight(int x, int z) const;
    // Writes a block of normalised heights (clamped to 0..1): rows of `width` values starting at
    // sample (xBase, zBase). Values falling outside the grid are dropped.
    void SetHeights(int xBase, int zBase, int width, const std::vector<float>& values);
    // Replaces every height; `values` must hold n * n normalised heights.
    void SetHeights(const std::vector<float>& values);

    // Scaled height of the surface at (u, v) in 0..1 across the terrain (clamped).
    float GetInterpolatedHeight(float u, float v) const;
    // Unit surface normal at (u, v), blended between the sample normals.
    Vector3 GetInterpolatedNormal(float u, float v) const;
    // Slope at (u, v) in degrees (0 flat, 90 vertical).
    float GetSteepness(float u, float v) const;
    // Lowest and highest scaled heights.
    void GetHeightRange(float& lowest, float& highest) const;

    std::vector<DetailLayer> detailLayers;
    DetailLayer* FindDetailLayer(std::string_view layerName);
    const DetailLayer* FindDetailLayer(std::string_view layerName) const;

    // Bumped by every change of heights, resolution or size (colliders rebuild on it).
    std::uint64_t version() const { return version_; }
    // Bumped by a change of any terrain data (lets physics skip looking at terrains otherwise).
    static std::uint64_t EditCount() { return editCount_; }

  private:
    Vector3 SampleNormal(int x, int z) const;

    int resolution_ = 33;
    Vector3 size_ = Vector3(100.0f, 30.0f, 100.0f);
    std::vector<float> heights_;
    std::uint64_t version_ = 1;
    static inline std::uint64_t editCount_ = 0;
};

// A heightmap terrain placed with its corner at the object's position (rotation and scale of the
// object are not applied).
class Terrain : public Behaviour {
  public:
    Terrain() = default;
    Terrain(const Terrain& other) : Behaviour(other), terrainData(other.terrainData) {}
    ~Terrain() override;

    std::shared_ptr<TerrainData> terrainData;

    // Surface height under the world position, relative to the terrain object's y (positions
    // outside the terrain read the nearest edge). 0 without data.
    float SampleHeight(const Vector3& worldPosition) const;
    // Unit surface normal under the world position (up without data).
    Vector3 SampleNormal(const Vector3& worldPosition) const;
    // The terrain's corner in the world.
    Vector3 GetPosition() const;

    // The first enabled terrain in creation order (null when none); cleared with each engine.
    static inline Ref<Terrain> activeTerrain;
    // Every enabled terrain, in creation order.
    static std::vector<Terrain*> activeTerrains();

  protected:
    void NotifyEnabled() override;
    void NotifyDisabled() override;

  private:
    bool ToUV(const Vector3& worldPosition, float& u, float& v) const;
};

}  // namespace engine
