/*
 * Turns terrain height data into walkable meshes with Recast and Detour, answers position, ray and
 * path queries on them, and moves agents along the results. A build cuts the ground into square
 * tiles, and the finished mesh is shared through a small process-wide cache and registered in the
 * current engine's service. The static facade picks a registered mesh by position and forwards the
 * query to it, and answers are lifted from the approximate polygons onto a stored copy of the
 * terrain surface. Agents hold a weak reference plus the service's generation number, so adding or
 * removing a mesh makes them locate themselves again before they move.
 */
#include "platform/navigation.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourStatus.h>
#include <Recast.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/per_run.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/terrain.h"
#include "platform/time.h"

namespace engine {

namespace {

constexpr int kAreaCount = 16;  // poly flags are 16 bits: one per area
// Size of the polygon buffers given to Detour. A route needing more polygons is cut short, its
// last polygon then differs from the goal's, and CalculatePath reports it as partial.
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxCorners = 256;
// Node pool of one path search. When it runs out, Detour returns the best route found so far and
// marks it partial.
constexpr int kQueryNodes = 4096;
constexpr unsigned char kRecastWater = NavMesh::WaterArea;

std::array<float, kAreaCount> DefaultCosts() {
    std::array<float, kAreaCount> c{};
    c.fill(1.0f);
    return c;
}
// Shared by the queries of all meshes. Impl::Filter reads it at each query, so a changed cost
// takes effect on the next query with no rebuild.
PerRun<std::array<float, kAreaCount>> g_areaCosts{DefaultCosts()};

// The meshes of one engine, in the order they were added.
class NavigationService : public EngineService {
  public:
    static constexpr int kRank = kRankNavigation;
    std::vector<std::shared_ptr<NavMeshData>> meshes;
    // Raised whenever the set of meshes changes. It starts at 1 so that the 0 returned by
    // NavMesh::Generation() can stand for "no service".
    std::uint64_t generation = 1;
};

// Null means that no engine is current or it has no navigation service yet; callers treat both as
// "no meshes". AddNavMeshData asks for the service directly instead.
NavigationService* FindNav() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().FindService<NavigationService>();
}

// Distance in the ground plane with height ignored: (0, 5, 0) to (3, 9, 4) is 5.
float FlatDistance(const Vector3& a, const Vector3& b) {
    const float x = a.x - b.x;
    const float z = a.z - b.z;
    return std::sqrt(x * x + z * z);
}

Vector3 ToVec(const float* p) {
    return Vector3(p[0], p[1], p[2]);
}
void ToArr(const Vector3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

// Recast allocates with its own functions, so each object has to go back through the matching free
// call; the overload is chosen by the pointer's type. This lets BuildTile return early at any step
// without leaking.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

// Recast reports through a context; the build logs its own warnings instead.
class QuietContext : public rcContext {
  public:
    // The false switches off the context's logging and timers.
    QuietContext() : rcContext(false) {}
};

// Everything one tile build needs besides the tile's position.
struct TileJob {
    // Borrowed, like settings below: both must outlive the job. Build keeps the job on its stack,
    // so this holds for the length of the build.
    const TerrainData* terrain = nullptr;
    Vector3 corner;
    float dx = 1.0f;  // sample spacing
    float dz = 1.0f;
    // Horizontal voxel size in world units; the next field is the vertical one. tileSize, border,
    // walkableRadius and maxEdgeLen count horizontal cells, walkableHeight and walkableClimb count
    // vertical ones, and the two region limits count cells of area.
    float cs = 1.0f;
    float ch = 0.2f;
    float climb = 1.0f;  // world units
    float slope = 45.0f;
    int tileSize = 64;
    // Extra cells voxelised around the tile so that erosion and regions near its edge see the
    // neighbouring ground. Without them adjacent tiles would not meet cleanly.
    int border = 3;
    int walkableHeight = 10;
    int walkableClimb = 4;
    int walkableRadius = 0;
    int minRegionCells = 4;
    int mergeRegionCells = 25;
    int maxEdgeLen = 12;
    // Cells at least as wide as the sample spacing: one span per cell straight from the height
    // field, instead of rasterising every terrain triangle (most of a coarse build's time).
    bool sampleCells = false;
    const NavMeshBuildSettings* settings = nullptr;
};

// One solid column per cell under the terrain's surface at the cell's centre, walkable when the
// cell's slope (from its corners) is. Cells outside the terrain stay empty.
bool FillFromHeights(rcContext& ctx, const TileJob& job, const rcConfig& cfg, rcHeightfield& hf) {
    const TerrainData& td = *job.terrain;
    const Vector3 size = td.size();
    // Compared as squared gradients below, which avoids an arctangent per cell. At 45 degrees the
    // limit is 1: gradients of 0.6 and 0.6 give 0.72 and pass, 0.8 and 0.8 give 1.28 and fail.
    // Build caps the slope at 89 degrees, which keeps the tangent finite.
    const float maxTan = std::tan(job.slope * Mathf::Deg2Rad);
    auto height = [&](float x, float z) {
        return job.corner.y +
               td.GetInterpolatedHeight((x - job.corner.x) / size.x, (z - job.corner.z) / size.z);
    };
    const float half = 0.5f * job.cs;
    for (int cz = 0; cz < cfg.height; ++cz) {
        const float z = cfg.bmin[2] + (static_cast<float>(cz) + 0.5f) * job.cs;
        if (z < job.corner.z || z > job.corner.z + size.z) continue;
        for (int cx = 0; cx < cfg.width; ++cx) {
            const float x = cfg.bmin[0] + (static_cast<float>(cx) + 0.5f) * job.cs;
            if (x < job.corner.x || x > job.corner.x + size.x) continue;
            const float h00 = height(x - half, z - half), h10 = height(x + half, z - half);
            const float h01 = height(x - half, z + half), h11 = height(x + half, z + half);
            // Mean rise of the cell's two opposite edges over its width. With a cell 2 wide and
            // both edges rising by 1, (1 + 1) / 4 gives a gradient of 0.5.
            const float sx = (h10 - h00 + h11 - h01) / (2.0f * job.cs);
            const float sz = (h01 - h00 + h11 - h10) / (2.0f * job.cs);
            const bool walkable = sx * sx + sz * sz <= maxTan * maxTan;
            // Rounded up to whole voxels above the tile's floor: a surface 3.1 above it with
            // voxels 0.5 high gives 6.2, so 7. The clamp comes before the cast because an
            // out-of-range float has no defined conversion, and the lower limit of 1 keeps the
            // span from being empty.
            const float top = std::ceil((height(x, z) - cfg.bmin[1]) / cfg.ch);
            const auto smax = static_cast<unsigned short>(
                std::clamp(top, 1.0f, static_cast<float>(RC_SPAN_MAX_HEIGHT)));
            // Steep cells get a span as well, marked unwalkable. If they were left empty, the
            // ledge filter would see a drop there and also reject the walkable cells beside them.
            if (!rcAddSpan(&ctx, hf, cx, cz, 0, smax, walkable ? RC_WALKABLE_AREA : RC_NULL_AREA,
                           job.walkableClimb))
                return false;
        }
    }
    return true;
}

// Voxelises the terrain under one tile (plus its border) and returns Detour tile data, or null
// when nothing walkable lies there.
unsigned char* BuildTile(rcContext& ctx, const TileJob& job, int tx, int tz, int& dataSize,
                         int& polyCount) {
    const TerrainData& td = *job.terrain;
    const int n = td.heightmapResolution();
    // World size of one tile without its border. It must equal the tileWidth that Build gives to
    // the Detour mesh, or tiles would land in the wrong place.
    const float tileWorld = static_cast<float>(job.tileSize) * job.cs;
    const float pad = static_cast<float>(job.border) * job.cs;

    rcConfig cfg{};
    cfg.cs = job.cs;
    cfg.ch = job.ch;
    cfg.walkableSlopeAngle = job.slope;
    cfg.walkableHeight = job.walkableHeight;
    cfg.walkableClimb = job.walkableClimb;
    cfg.walkableRadius = job.walkableRadius;
    cfg.maxEdgeLen = job.maxEdgeLen;
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = job.minRegionCells;
    cfg.mergeRegionArea = job.mergeRegionCells;
    // Detour's limit per polygon; tile creation fails for a larger value.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = job.tileSize;
    cfg.borderSize = job.border;
    // The grid covers the tile and its border on both sides: 64 cells with a border of 3 make 70.
    cfg.width = job.tileSize + 2 * job.border;
    cfg.height = cfg.width;
    // With 64 cells of 0.5 a tile is 32 wide and the pad is 1.5, so tile 1 starts 30.5 from the
    // corner and ends at 65.5.
    cfg.bmin[0] = job.corner.x + static_cast<float>(tx) * tileWorld - pad;
    cfg.bmin[2] = job.corner.z + static_cast<float>(tz) * tileWorld - pad;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld + 2.0f * pad;
    cfg.bmax[2] = cfg.bmin[2] + tileWorld + 2.0f * pad;

    // The height samples whose cells touch the padded tile.
    auto range = [n](float lo, float hi, float step, int& a, int& b) {
        // Rounds outwards so that partly covered cells are included, then clamps to the samples
        // that exist. For a step of 2, -1.5 to 33.5 becomes samples 0 to 17 on a large enough
        // terrain.
        a = std::clamp(static_cast<int>(std::floor(lo / step)), 0, n - 1);
        b = std::clamp(static_cast<int>(std::ceil(hi / step)), 0, n - 1);
    };
    int x0, x1, z0, z1;
    range(cfg.bmin[0] - job.corner.x, cfg.bmax[0] - job.corner.x, job.dx, x0, x1);
    range(cfg.bmin[2] - job.corner.z, cfg.bmax[2] - job.corner.z, job.dz, z0, z1);
    // A range lying wholly past the terrain clamps to a single sample at both ends, which leaves
    // no cell to build from.
    if (x1 <= x0 || z1 <= z0) return nullptr;

    const int vw = x1 - x0 + 1;
    const int vh = z1 - z0 + 1;
    std::vector<float> verts(job.sampleCells ? 0 : static_cast<std::size_t>(vw * vh * 3));
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    // Runs in both modes because the height range is needed either way; sampled cells skip just
    // the vertex output.
    for (int z = 0; z < vh; ++z) {
        for (int x = 0; x < vw; ++x) {
            const float y = job.corner.y + td.GetHeight(x0 + x, z0 + z);
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
            if (job.sampleCells) continue;
            const std::size_t i = static_cast<std::size_t>((z * vw + x) * 3);
            verts[i] = job.corner.x + static_cast<float>(x0 + x) * job.dx;
            verts[i + 1] = y;
            verts[i + 2] = job.corner.z + static_cast<float>(z0 + z) * job.dz;
        }
    }
    // Two triangles per cell, split along the same diagonal as the terrain's surface, wound so
    // that their normals point up.
    std::vector<int> tris;
    if (!job.sampleCells) tris.reserve(static_cast<std::size_t>((vw - 1) * (vh - 1) * 6));
    for (int z = 0; !job.sampleCells && z + 1 < vh; ++z) {
        for (int x = 0; x + 1 < vw; ++x) {
            const int a = z * vw + x;  // (x, z)
            const int b = a + 1;       // (x + 1, z)
            const int c = a + vw;      // (x, z + 1)
            const int d = c + 1;       // (x + 1, z + 1)
            // With 5 vertices per row the first cell after the corner has a = 1, b = 2, c = 6, d =
            // 7 and gives (1, 6, 2) and (2, 6, 7). The winding matters: rcMarkWalkableTriangles
            // tests the normal's upward part, so reversed triangles would all count as too steep.
            tris.insert(tris.end(), {a, c, b, b, c, d});
        }
    }
    const int nv = vw * vh;
    const int nt = static_cast<int>(tris.size() / 3);
    // One voxel below the lowest sample leaves room for a span at least one voxel thick. The space
    // above the highest sample gives an agent standing there its full headroom. Both need the
    // finished sample loop and must be set before the height field is created.
    cfg.bmin[1] = lowest - job.ch;
    cfg.bmax[1] = highest + static_cast<float>(job.walkableHeight) * job.ch + job.ch;

    RcPtr<rcHeightfield> hf(rcAllocHeightfield());
    if (!hf ||
        !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;
    if (job.sampleCells) {
        if (!FillFromHeights(ctx, job, cfg, *hf)) return nullptr;
    } else {
        std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *hf,
                                  cfg.walkableClimb))
            return nullptr;
    }
    // The order matters. This filter can make low obstacles walkable again, so it has to run
    // before the ledge and headroom filters, whose rejections it would otherwise undo.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
        return nullptr;
    // The compact field holds its own copy of what it needs, so the voxels can be released before
    // the memory-hungry region and contour steps.
    hf.reset();
    // The compact field counts walkable spans, so zero means that the tile has no usable ground.
    if (chf->spanCount == 0) return nullptr;
    // Pulls the walkable area back from its edges by the agent's radius, which lets later queries
    // treat the agent as a point. A radius of zero cells needs no erosion.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return nullptr;
    // Marks walkable ground that lies deeper under the water's top than the wading depth. With the
    // top at 10 and a depth of 0.5, ground at 9.8 stays ordinary and ground at 9 becomes water, to
    // within a voxel. The lower limit is the tile's floor rather than the volume's own bottom, so
    // ground beneath the box counts too.
    for (const Bounds& water : job.settings->waterVolumes) {
        const Vector3 lo = water.min();
        const Vector3 hi = water.max();
        const float bmin[3] = {lo.x, cfg.bmin[1] - 1.0f, lo.z};
        const float bmax[3] = {hi.x, hi.y - job.settings->wadingDepth, hi.z};
        // Water whose wading level is below the whole tile is skipped.
        if (bmax[1] > bmin[1]) rcMarkBoxArea(&ctx, bmin, bmax, kRecastWater, *chf);
    }
    if (job.sampleCells) {
        // Open ground in coarse cells: sweep partitioning is far cheaper than watershed and its
        // long thin regions do not matter at this scale.
        if (!rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea,
                                    cfg.mergeRegionArea))
            return nullptr;
    } else {
        // Watershed partitioning grows its regions from this distance field, so it must be built
        // first. The monotone branch does without it.
        if (!rcBuildDistanceField(&ctx, *chf)) return nullptr;
        if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return nullptr;
    }

    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return nullptr;
    if (cset->nconts == 0) return nullptr;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return nullptr;
    // No detail mesh: heights come from the terrain itself, which is exact and far cheaper than
    // sampling the voxels.
    if (pmesh->npolys == 0 || pmesh->nverts >= 0xffff) return nullptr;

    // Replaces Recast's walkable marker with this engine's area number and sets one flag bit per
    // area, so area 3 becomes flag 8. Impl::Filter compares these bits with the caller's area
    // mask; a polygon left without a flag would fail every query.
    for (int i = 0; i < pmesh->npolys; ++i) {
        if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->areas[i] = NavMesh::WalkableArea;
        pmesh->flags[i] = static_cast<unsigned short>(1u << (pmesh->areas[i] % kAreaCount));
    }

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.walkableHeight = job.settings->agentHeight;
    params.walkableRadius = job.settings->agentRadius;
    params.walkableClimb = job.climb;
    params.tileX = tx;
    // Detour's second tile axis is the world's z axis here. Build looks tiles up with the same
    // (tx, tz) pair.
    params.tileY = tz;
    params.tileLayer = 0;
    // Recast has already removed the border from these bounds, so the tile data covers the bare
    // tile and not the padded grid.
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    // The block comes from Detour's allocator and passes to the caller, which must hand it to a
    // mesh or release it with dtFree. polyCount is written on success alone.
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return nullptr;
    polyCount = pmesh->npolys;
    return data;
}

// Smallest number of bits b with 2^b >= v: 1 gives 0, 5 gives 3, 8 gives 3.
int CeilLog2(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v)
        ++bits;
    return bits;
}

}  // namespace

// ---------------------------------------------------------------- mesh data

struct NavMeshData::Impl {
    // Both pointers are owned and stay null until Build allocates them.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    NavMeshBuildSettings settings;
    Bounds bounds;
    int tiles = 0;
    int polys = 0;
    float cs = 1.0f;
    float ch = 0.2f;
    float reach = 2.0f;  // how far beside the mesh an end point may lie
    // The terrain's own surface: polygon heights only approximate it.
    std::shared_ptr<TerrainData> surface;
    Vector3 corner;

    // The query refers to the mesh, so it goes first. Detour's free functions accept null, which
    // covers a build that stopped early.
    ~Impl() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    // Fills a filter from an area mask in which bit i admits area i. Just the low 16 bits count,
    // so -1 admits all areas. Costs are copied in, so a filter is made afresh for each query.
    static void Filter(int areaMask, dtQueryFilter& f) {
        f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
        f.setExcludeFlags(0);
        const auto& costs = g_areaCosts.get();
        for (int i = 0; i < kAreaCount; ++i)
            f.setAreaCost(i, costs[static_cast<std::size_t>(i)]);
    }

    // Maps world x and z to the 0..1 coordinates of the stored terrain. surface is null until the
    // end of Build, so this must not be called on a mesh still under construction.
    float SurfaceY(float x, float z) const {
        const Vector3& size = surface->size();
        return corner.y +
               surface->GetInterpolatedHeight((x - corner.x) / size.x, (z - corner.z) / size.z);
    }
    Vector3 OnSurface(const Vector3& p) const { return Vector3(p.x, SurfaceY(p.x, p.z), p.z); }

    struct Found {
        // Zero is Detour's invalid reference; callers test it to see whether anything was found.
        dtPolyRef ref = 0;
        Vector3 point;  // on the terrain's surface
        float flat = 0.0f;
    };

    // Polygons whose footprint comes within `radius` of p in the ground plane, each with its
    // point nearest to p. The mesh has one surface per column, so height plays no part.
    template <class F>
    void ForEachNear(const Vector3& p, float radius, const dtQueryFilter& filter, F&& fn) const {
        // The search box spans the full height of the mesh with a margin of 1, so a point far
        // above or below the ground still finds the polygons in its column.
        const float c[3] = {p.x, bounds.center.y, p.z};
        const float ext[3] = {radius, bounds.extents.y + 1.0f, radius};
        // Upper limit on the polygons one search visits; those beyond 128 are not passed to fn.
        dtPolyRef refs[128];
        int count = 0;
        query->queryPolygons(c, ext, &filter, refs, &count, 128);
        const float at[3] = {p.x, p.y, p.z};
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            if (dtStatusFailed(query->closestPointOnPoly(refs[i], at, closest, &over))) continue;
            const Vector3 q = OnSurface(ToVec(closest));
            // Detour selects by bounding box, so a polygon can be listed although it lies outside
            // the circle; the radius test drops it. Directly over a polygon the distance is 0 and
            // p's own x and z are kept.
            const float flat = over ? 0.0f : FlatDistance(p, q);
            if (flat > radius) continue;
            fn(Found{refs[i], over ? OnSurface(p) : q, flat});
        }
    }

    // The polygon straight under p, else the one nearest beside it (within radius).
    Found Nearest(const Vector3& p, float radius, const dtQueryFilter& filter) const {
        // best starts with a zero reference, which is what comes back when nothing is in range.
        // The strict comparison lets the first of several equally near polygons win.
        Found best;
        float bestFlat = std::numeric_limits<float>::max();
        ForEachNear(p, radius, filter, [&](const Found& f) {
            if (f.flat < bestFlat) {
                bestFlat = f.flat;
                best = f;
            }
        });
        return best;
    }

    // An invalid reference gives area 0, so callers can shift 1 by the result without a check.
    int AreaOf(dtPolyRef ref) const {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return 0;
        return poly->getArea();
    }

    Vector3 NormalAt(const Vector3& p) const {
        const Vector3& size = surface->size();
        return surface->GetInterpolatedNormal((p.x - corner.x) / size.x, (p.z - corner.z) / size.z);
    }
};

NavMeshData::NavMeshData() : impl_(std::make_unique<Impl>()) {}
// Defined here because destroying the unique_ptr needs the complete Impl type.
NavMeshData::~NavMeshData() = default;

const Bounds& NavMeshData::bounds() const {
    return impl_->bounds;
}
int NavMeshData::tileCount() const {
    return impl_->tiles;
}
int NavMeshData::polygonCount() const {
    return impl_->polys;
}
float NavMeshData::cellSize() const {
    return impl_->cs;
}
const NavMeshBuildSettings& NavMeshData::settings() const {
    return impl_->settings;
}

// Derives the voxel settings, sizes Detour's reference bits, then builds and adds the tiles one by
// one. A tile that fails is left out and the build goes on; null comes back when the setup fails
// or no tile was added.
std::shared_ptr<NavMeshData> NavMeshData::Build(const TerrainData& terrain, const Vector3& corner,
                                                const NavMeshBuildSettings& s) {
    const int n = terrain.heightmapResolution();
    const Vector3 size = terrain.size();
    // At least two samples are needed because the spacing divides by n - 1.
    if (n < 2 || size.x <= 0.0f || size.z <= 0.0f) {
        Debug::LogWarning("NavMesh: the terrain has no area to build on");
        return nullptr;
    }
    TileJob job;
    job.terrain = &terrain;
    job.corner = corner;
    job.settings = &s;
    // 513 samples across 1000 units are 1000 / 512 = 1.953 apart.
    job.dx = size.x / static_cast<float>(n - 1);
    job.dz = size.z / static_cast<float>(n - 1);
    // Without an explicit size a cell is half the finer sample spacing, but no less than 0.1. A
    // spacing of 2 gives cells of 1, and then voxels 0.25 high.
    job.cs = s.cellSize > 0.0f ? s.cellSize : std::max(0.1f, 0.5f * std::min(job.dx, job.dz));
    job.ch = s.cellHeight > 0.0f ? s.cellHeight : std::clamp(job.cs * 0.25f, 0.1f, 0.5f);
    job.slope = std::clamp(s.agentSlope, 0.0f, 89.0f);
    job.tileSize = std::clamp(s.tileSize, 8, 1024);
    // On a coarse grid neighbouring cells of a walkable slope differ by up to one cell's rise.
    job.climb = std::max(s.agentClimb, job.cs * std::tan(job.slope * Mathf::Deg2Rad) + job.ch);
    // World sizes to voxels. Height rounds up so that headroom is not understated, climb rounds
    // down, and the radius rounds to the nearest cell. With cells of 1 by 0.25, a height of 2
    // gives 8, a climb of 1.25 gives 5, and a radius of 0.5 gives 1 with a border of 4.
    job.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / job.ch)));
    job.walkableClimb = std::max(1, static_cast<int>(std::floor(job.climb / job.ch)));
    job.walkableRadius = std::max(0, static_cast<int>(std::floor(s.agentRadius / job.cs + 0.5f)));
    job.border = job.walkableRadius + 3;
    const float cellArea = job.cs * job.cs;
    // World areas become cell counts: with cells of 0.5 by 0.5 the merge area of 400 is 1600
    // cells. The merge limit is kept at or above the minimum region size.
    job.minRegionCells = std::max(1, static_cast<int>(s.minRegionArea / cellArea));
    job.mergeRegionCells = std::max(job.minRegionCells, static_cast<int>(400.0f / cellArea));
    job.maxEdgeLen = 6;
    // The automatic cell size is half the spacing, so unless the samples are 0.1 apart or closer
    // this mode needs an explicitly coarse cellSize.
    job.sampleCells = job.cs >= std::min(job.dx, job.dz);

    // Rounded up twice so that the far edge is covered: 100 units in cells of 0.5 are 200 cells,
    // and (200 + 63) / 64 gives 4 tiles, the last one partly empty.
    const int gw = static_cast<int>(std::ceil(size.x / job.cs));
    const int gh = static_cast<int>(std::ceil(size.z / job.cs));
    const int tw = (gw + job.tileSize - 1) / job.tileSize;
    const int th = (gh + job.tileSize - 1) / job.tileSize;
    const int tileBits = CeilLog2(static_cast<unsigned>(tw * th));
    // A 32-bit Detour reference holds a salt, a tile index and a polygon index, and the salt needs
    // at least 10 bits, which leaves 22. 16 tiles take 4 bits and leave 18 for polygons. More than
    // 16384 tiles would leave fewer than 8 and is refused.
    const int polyBits = std::min(20, 22 - tileBits);
    if (polyBits < 8) {
        Debug::LogWarning(
            fmt::format("NavMesh: {} x {} tiles are too many; raise the tile size", tw, th));
        return nullptr;
    }

    // From here on an early return drops this pointer, and the Impl destructor releases the mesh
    // and the query.
    std::shared_ptr<NavMeshData> data(new NavMeshData());
    Impl& im = *data->impl_;
    im.settings = s;
    im.cs = job.cs;
    im.ch = job.ch;
    im.mesh = dtAllocNavMesh();
    im.query = dtAllocNavMeshQuery();
    dtNavMeshParams params{};
    params.orig[0] = corner.x;
    params.orig[1] = corner.y;
    params.orig[2] = corner.z;
    params.tileWidth = static_cast<float>(job.tileSize) * job.cs;
    params.tileHeight = params.tileWidth;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    if (!im.mesh || !im.query || dtStatusFailed(im.mesh->init(&params))) {
        Debug::LogWarning("NavMesh: could not set up the mesh");
        return nullptr;
    }

    QuietContext ctx;
    bool any = false;
    // An inside-out box, so the first tile's bounds replace both corners.
    Vector3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
               std::numeric_limits<float>::max());
    Vector3 hi = -lo;
    for (int tz = 0; tz < th; ++tz) {
        for (int tx = 0; tx < tw; ++tx) {
            int bytes = 0;
            int polys = 0;
            unsigned char* tile = BuildTile(ctx, job, tx, tz, bytes, polys);
            if (!tile) continue;
            // On success DT_TILE_FREE_DATA makes the mesh the owner of the block. When the tile is
            // refused, ownership stays here, so it has to be freed by hand.
            if (polys > params.maxPolys ||
                dtStatusFailed(im.mesh->addTile(tile, bytes, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(tile);
                Debug::LogWarning(fmt::format("NavMesh: tile {},{} was left out", tx, tz));
                continue;
            }
            const dtMeshTile* t = im.mesh->getTileAt(tx, tz, 0);
            if (t && t->header) {
                lo = Vector3::Min(lo, ToVec(t->header->bmin));
                hi = Vector3::Max(hi, ToVec(t->header->bmax));
            }
            ++im.tiles;
            im.polys += polys;
            any = true;
        }
    }
    if (!any) {
        Debug::LogWarning("NavMesh: nothing walkable on the terrain");
        return nullptr;
    }
    if (dtStatusFailed(im.query->init(im.mesh, kQueryNodes))) {
        Debug::LogWarning("NavMesh: could not set up the queries");
        return nullptr;
    }
    // ForEachNear takes its vertical search range from these bounds, so they must take in all
    // added tiles.
    im.bounds = Bounds::FromMinMax(lo, hi);
    // Coarse cells blur the mesh's edge, so the tolerance grows with them: cells of 0.5 give 2,
    // cells of 1.5 give 3.
    im.reach = std::max(2.0f, 2.0f * job.cs);
    im.corner = corner;
    // A separate terrain object, so queries do not depend on the caller's terrain staying alive.
    im.surface = std::make_shared<TerrainData>();
    im.surface->SetHeightmapResolution(n);
    im.surface->SetSize(size);
    im.surface->SetHeights(terrain.heights());
    return data;
}

namespace {

// Everything a build reads, as plain numbers: two builds from equal inputs give equal meshes.
std::vector<float> BuildInputs(const TerrainData& terrain, const Vector3& corner,
                               const NavMeshBuildSettings& s) {
    const Vector3 size = terrain.size();
    // A new setting that affects the build has to be listed here too, or BuildShared would return
    // a mesh built with a different value. Heights are compared separately.
    std::vector<float> in = {static_cast<float>(terrain.heightmapResolution()),
                             size.x,
                             size.y,
                             size.z,
                             corner.x,
                             corner.y,
                             corner.z,
                             s.agentRadius,
                             s.agentHeight,
                             s.agentClimb,
                             s.agentSlope,
                             s.cellSize,
                             s.cellHeight,
                             static_cast<float>(s.tileSize),
                             s.minRegionArea,
                             s.wadingDepth};
    // Six numbers per volume, in order. The same boxes in another order therefore count as
    // different inputs.
    for (const Bounds& b : s.waterVolumes) {
        in.insert(in.end(),
                  {b.center.x, b.center.y, b.center.z, b.extents.x, b.extents.y, b.extents.z});
    }
    return in;
}

// The hash rejects most mismatches quickly. The full inputs and heights are kept as well, so two
// different terrains with the same hash cannot be confused.
struct CachedMesh {
    std::uint64_t hash = 0;
    std::vector<float> inputs;
    std::vector<float> heights;
    std::shared_ptr<NavMeshData> mesh;
};

// Meshes built in this process, newest last. A map loaded again (a new engine, a new scene)
// finds its mesh here instead of paying for the build.
std::vector<CachedMesh>& MeshCache() {
    static std::vector<CachedMesh> cache;
    return cache;
}
constexpr std::size_t kCachedMeshes = 4;

// Mixes in the raw bits of each value, FNV style, and takes the running hash as its start so that
// calls can be chained. 0.0 and -0.0 hash differently although they compare equal; the cost is a
// rebuild, not a wrong mesh.
std::uint64_t HashFloats(std::uint64_t h, const std::vector<float>& values) {
    for (float f : values) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        h = (h ^ bits) * 1099511628211ull;
    }
    return h;
}

}  // namespace

// On a hit the caller receives the same object as earlier callers, not a copy. Failed builds are
// not stored, so they are tried again on the next call.
std::shared_ptr<NavMeshData> NavMeshData::BuildShared(const TerrainData& terrain,
                                                      const Vector3& corner,
                                                      const NavMeshBuildSettings& settings) {
    std::vector<float> inputs = BuildInputs(terrain, corner, settings);
    const std::uint64_t hash =
        HashFloats(HashFloats(14695981039346656037ull, inputs), terrain.heights());
    auto& cache = MeshCache();
    for (const CachedMesh& c : cache) {
        if (c.hash == hash && c.inputs == inputs && c.heights == terrain.heights()) return c.mesh;
    }
    std::shared_ptr<NavMeshData> mesh = Build(terrain, corner, settings);
    if (!mesh) return nullptr;
    // Drops the entry added longest ago; a hit does not move an entry back. A dropped mesh lives
    // on while someone else owns it.
    if (cache.size() >= kCachedMeshes) cache.erase(cache.begin());
    cache.push_back({hash, std::move(inputs), terrain.heights(), mesh});
    return mesh;
}

void NavMeshData::ClearShared() {
    MeshCache().clear();
}

bool NavMeshData::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                                 int areaMask) const {
    hit = NavMeshHit{};
    // Written as a negation so that NaN is rejected along with negative distances.
    if (!(maxDistance >= 0.0f)) return false;
    dtQueryFilter filter;
    Impl::Filter(areaMask, filter);
    const Impl& im = *impl_;
    float best = std::numeric_limits<float>::max();
    // The search is flat, with a small minimum so that a distance of 0 can still match the polygon
    // underfoot. The test inside uses the full 3D distance: a source 3 above flat ground fails
    // with a maxDistance of 2.
    im.ForEachNear(source, std::max(maxDistance, 1e-3f), filter, [&](const Impl::Found& f) {
        const float d = Vector3::Distance(source, f.point);
        if (d > maxDistance + 1e-4f || d >= best) return;
        best = d;
        hit.position = f.point;
        hit.distance = d;
        hit.mask = 1 << im.AreaOf(f.ref);
        hit.hit = true;
    });
    // Looked up once for the winning point rather than for each candidate.
    if (hit.hit) hit.normal = im.NormalAt(hit.position);
    return hit.hit;
}

bool NavMeshData::Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit,
                          int areaMask) const {
    hit = NavMeshHit{};
    dtQueryFilter filter;
    Impl::Filter(areaMask, filter);
    const Impl& im = *impl_;
    // The ray starts from the nearest point on the mesh, so hit.distance is measured from there
    // and not from source.
    const Impl::Found start = im.Nearest(source, im.reach, filter);
    if (!start.ref) {
        // Off the mesh: blocked where it stands.
        hit.position = source;
        hit.hit = true;
        return true;
    }
    float a[3], b[3], normal[3] = {0, 0, 0};
    ToArr(start.point, a);
    ToArr(target, b);
    float t = 0.0f;
    dtPolyRef visited[kMaxPathPolys];
    int count = 0;
    im.query->raycast(start.ref, a, b, &filter, &t, normal, visited, &count, kMaxPathPolys);
    const dtPolyRef last = count > 0 ? visited[count - 1] : start.ref;
    hit.mask = 1 << im.AreaOf(last);
    // Detour reports a very large t when the ray arrives unobstructed. hit.hit keeps its false
    // from the reset above, in line with the return value.
    if (t >= 1.0f) {
        hit.position = im.OnSurface(target);
        hit.distance = Vector3::Distance(start.point, hit.position);
        return false;
    }
    // t is the fraction of the way to the target: 0.4 of a ray 10 long stops at 4. The height then
    // comes from the terrain, since the straight line may pass above or below it.
    hit.position = im.OnSurface(start.point + (target - start.point) * t);
    // Normal of the wall that was struck, unlike SamplePosition, which returns the ground's
    // normal.
    hit.normal = ToVec(normal);
    hit.distance = Vector3::Distance(start.point, hit.position);
    hit.hit = true;
    return true;
}

bool NavMeshData::CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                                NavMeshPath& path) const {
    path.ClearCorners();
    dtQueryFilter filter;
    Impl::Filter(areaMask, filter);
    const Impl& im = *impl_;
    // Both ends snap to the mesh within its reach; if either is farther away there is no path and
    // the corners stay empty.
    const Impl::Found start = im.Nearest(source, im.reach, filter);
    const Impl::Found end = im.Nearest(target, im.reach, filter);
    if (!start.ref || !end.ref) return false;
    float a[3], b[3];
    ToArr(start.point, a);
    ToArr(end.point, b);
    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const dtStatus status =
        im.query->findPath(start.ref, end.ref, a, b, &filter, polys.data(), &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    // A goal it cannot reach still "succeeds": the path then ends as near to it as it gets.
    const dtPolyRef lastPoly = polys[static_cast<std::size_t>(npolys - 1)];
    const bool partial = (status & DT_PARTIAL_RESULT) != 0 || lastPoly != end.ref;
    // Moves the end to the reachable point nearest the goal. This must precede findStraightPath,
    // which needs an end that belongs to the last polygon.
    if (partial) {
        float closest[3];
        if (dtStatusSucceed(im.query->closestPointOnPoly(lastPoly, b, closest, nullptr)))
            ToArr(im.OnSurface(ToVec(closest)), b);
    }
    // Three floats per corner.
    std::vector<float> straight(kMaxCorners * 3);
    int ncorners = 0;
    // Pulls the polygon corridor tight into corner points. The first one is the start, which
    // SetDestination relies on.
    im.query->findStraightPath(a, b, polys.data(), npolys, straight.data(), nullptr, nullptr,
                               &ncorners, kMaxCorners);
    if (ncorners == 0) return false;
    path.corners.reserve(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(im.OnSurface(ToVec(&straight[static_cast<std::size_t>(i * 3)])));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMeshData::RandomPointNear(const Vector3& center, float radius, Vector3& result,
                                  int areaMask) const {
    dtQueryFilter filter;
    Impl::Filter(areaMask, filter);
    const Impl& im = *impl_;
    radius = std::max(0.0f, radius);
    // Up to eight tries, each drawing two random numbers. After the last failure result is left
    // untouched.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const float angle = Random::Range(0.0f, 2.0f * Mathf::PI);
        // The square root spreads points evenly over the disc. A draw of 0.25 gives half the
        // radius, which encloses a quarter of the area; without it points would crowd the centre.
        const float r = radius * std::sqrt(Random::Range(0.0f, 1.0f));
        const Vector3 p = center + Vector3(std::cos(angle) * r, 0.0f, std::sin(angle) * r);
        // Searching just one cell around keeps the snap small. The snap can still push a point
        // outside the circle, hence the distance test that follows.
        const Impl::Found f = im.Nearest(p, im.cs, filter);
        if (!f.ref || FlatDistance(f.point, center) > radius + 1e-3f) continue;
        result = f.point;
        return true;
    }
    return false;
}

// Measured in 3D along the corners, whereas an agent's remainingDistance is flat. Fewer than two
// corners give 0.
float NavMeshPath::Length() const {
    float total = 0.0f;
    for (std::size_t i = 1; i < corners.size(); ++i)
        total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

// ---------------------------------------------------------------- NavMesh facade

namespace {

// The mesh whose surface lies nearest to the point (first added wins ties); null when no mesh
// comes near it.
NavMeshData* MeshAt(const Vector3& p, int areaMask) {
    // The returned pointer is borrowed from the service and is valid while the mesh stays owned.
    // Meshes with no polygon of the requested areas nearby are passed over.
    NavigationService* nav = FindNav();
    if (!nav) return nullptr;
    NavMeshData* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    dtQueryFilter filter;
    NavMeshData::Impl::Filter(areaMask, filter);
    for (const auto& m : nav->meshes) {
        const NavMeshData::Impl& im = m->impl();
        const NavMeshData::Impl::Found f = im.Nearest(p, im.reach, filter);
        if (!f.ref) continue;
        // Height counts here, so of two meshes above one another the one at the point's level is
        // chosen.
        const float d = Vector3::Distance(p, f.point);
        if (d < bestDistance) {
            bestDistance = d;
            best = m.get();
        }
    }
    return best;
}

}  // namespace

// Names are matched exactly. An unknown one gives -1, which must be checked before it is used as a
// shift count for an area mask.
int NavMesh::GetAreaFromName(std::string_view name) {
    if (name == "Walkable") return WalkableArea;
    if (name == "Not Walkable") return NotWalkableArea;
    if (name == "Jump") return JumpArea;
    if (name == "Water") return WaterArea;
    return -1;
}

// Out-of-range areas are ignored. The small minimum keeps costs positive, as the path search adds
// them up as distances.
void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= kAreaCount) return;
    g_areaCosts.get()[static_cast<std::size_t>(area)] = std::max(cost, 1e-3f);
}

float NavMesh::GetAreaCost(int area) {
    if (area < 0 || area >= kAreaCount) return 1.0f;
    return g_areaCosts.get()[static_cast<std::size_t>(area)];
}

std::shared_ptr<NavMeshData> NavMesh::BuildFromTerrain(const Terrain& terrain,
                                                       const NavMeshBuildSettings& settings) {
    if (!terrain.terrainData) {
        Debug::LogWarning("NavMesh: the terrain has no data");
        return nullptr;
    }
    auto data = NavMeshData::BuildShared(*terrain.terrainData, terrain.GetPosition(), settings);
    if (data) AddNavMeshData(data);
    return data;
}

// Adding a mesh twice changes nothing and leaves the generation alone, so agents are not made to
// locate themselves again for no reason.
void NavMesh::AddNavMeshData(const std::shared_ptr<NavMeshData>& data) {
    if (!data || !Engine::HasCurrent()) return;
    auto& nav = Engine::Current().Service<NavigationService>();
    if (std::find(nav.meshes.begin(), nav.meshes.end(), data) != nav.meshes.end()) return;
    nav.meshes.push_back(data);
    ++nav.generation;
}

// Drops the service's ownership; the cache or a surface may still hold the mesh. The raised
// generation is what tells agents on it to look for another.
void NavMesh::RemoveNavMeshData(const std::shared_ptr<NavMeshData>& data) {
    NavigationService* nav = FindNav();
    if (!nav || !data) return;
    auto it = std::find(nav->meshes.begin(), nav->meshes.end(), data);
    if (it == nav->meshes.end()) return;
    nav->meshes.erase(it);
    ++nav->generation;
}

void NavMesh::RemoveAllNavMeshData() {
    NavigationService* nav = FindNav();
    if (!nav || nav->meshes.empty()) return;
    nav->meshes.clear();
    ++nav->generation;
}

bool NavMesh::HasNavMesh() {
    NavigationService* nav = FindNav();
    return nav && !nav->meshes.empty();
}

std::uint64_t NavMesh::Generation() {
    NavigationService* nav = FindNav();
    return nav ? nav->generation : 0;
}

bool NavMesh::SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                             int areaMask) {
    hit = NavMeshHit{};
    NavigationService* nav = FindNav();
    if (!nav) return false;
    // Asks each mesh and keeps the nearest hit; on a tie the mesh added first wins.
    for (const auto& m : nav->meshes) {
        NavMeshHit h;
        if (m->SamplePosition(sourcePosition, h, maxDistance, areaMask) &&
            (!hit.hit || h.distance < hit.distance))
            hit = h;
    }
    return hit.hit;
}

bool NavMesh::Raycast(const Vector3& sourcePosition, const Vector3& targetPosition, NavMeshHit& hit,
                      int areaMask) {
    // The source alone decides the mesh, so a ray does not continue onto a neighbouring one. With
    // no mesh near, the answer is "blocked where it stands", as for a source off the mesh.
    NavMeshData* m = MeshAt(sourcePosition, areaMask);
    if (!m) {
        hit = NavMeshHit{};
        hit.position = sourcePosition;
        hit.hit = true;
        return true;
    }
    return m->Raycast(sourcePosition, targetPosition, hit, areaMask);
}

bool NavMesh::CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition,
                            int areaMask, NavMeshPath& path) {
    // The route stays on the source's mesh; a target out of that mesh's reach fails even if
    // another mesh lies under it.
    NavMeshData* m = MeshAt(sourcePosition, areaMask);
    if (!m) {
        path.ClearCorners();
        return false;
    }
    return m->CalculatePath(sourcePosition, targetPosition, areaMask, path);
}

bool NavMesh::RandomPointNear(const Vector3& center, float radius, Vector3& result, int areaMask) {
    NavigationService* nav = FindNav();
    if (!nav || nav->meshes.empty()) return false;
    // The first mesh whose area takes in the centre, else the first one.
    NavMeshData* pick = nav->meshes.front().get();
    // Tests the bounding rectangle in x and z, so a centre over a hole in the mesh still selects
    // it.
    for (const auto& m : nav->meshes) {
        const Bounds& b = m->bounds();
        if (center.x >= b.min().x && center.x <= b.max().x && center.z >= b.min().z &&
            center.z <= b.max().z) {
            pick = m.get();
            break;
        }
    }
    return pick->RandomPointNear(center, radius, result, areaMask);
}

// ---------------------------------------------------------------- NavMeshSurface

bool NavMeshSurface::BuildNavMesh() {
    // Unregistering needs data_, so it comes before the reset. If the rebuild then fails, the
    // surface is left with no mesh instead of an outdated one.
    RemoveData();
    data_.reset();
    Terrain* terrain = GetComponent<Terrain>();
    if (!terrain || !terrain->terrainData) {
        Debug::LogWarning(fmt::format("NavMeshSurface on {}: no terrain to build on", name()));
        return false;
    }
    // A copy, so volumes collected now do not pile up in the component's settings with each
    // rebuild.
    NavMeshBuildSettings s = settings;
    if (collectWaterVolumes) {
        const int layer = LayerMask::NameToLayer(waterLayer);
        // A negative index means that the layer name is unknown; the build then goes ahead without
        // collected water.
        if (layer >= 0) {
            for (BoxCollider* box : FindObjectsOfType<BoxCollider>()) {
                if (box->layer() == layer && box->gameObject()->activeInHierarchy())
                    s.waterVolumes.push_back(box->bounds());
            }
        }
    }
    data_ = NavMeshData::BuildShared(*terrain->terrainData, terrain->GetPosition(), s);
    if (!data_) return false;
    // An inactive surface keeps its mesh unregistered, and OnEnable adds it later.
    if (enabled() && gameObject()->activeInHierarchy()) {
        NavMesh::AddNavMeshData(data_);
        added_ = true;
    }
    return true;
}

// Harmless when repeated, so being disabled and then destroyed is fine. data_ is kept, which lets
// OnEnable register the mesh again without a rebuild.
void NavMeshSurface::RemoveData() {
    if (added_ && data_) NavMesh::RemoveNavMeshData(data_);
    added_ = false;
}

void NavMeshSurface::Awake() {
    BuildNavMesh();
}

void NavMeshSurface::OnEnable() {
    if (data_ && !added_) {
        NavMesh::AddNavMeshData(data_);
        added_ = true;
    }
}

void NavMeshSurface::OnDisable() {
    RemoveData();
}

void NavMeshSurface::OnDestroy() {
    RemoveData();
}

// ---------------------------------------------------------------- NavMeshAgent

NavMeshAgent::NavMeshAgent(const NavMeshAgent& other)
    : Script(other),
      speed(other.speed),
      angularSpeed(other.angularSpeed),
      acceleration(other.acceleration),
      stoppingDistance(other.stoppingDistance),
      radius(other.radius),
      height(other.height),
      baseOffset(other.baseOffset),
      autoBraking(other.autoBraking),
      updatePosition(other.updatePosition),
      updateRotation(other.updateRotation),
      isStopped(other.isStopped),
      areaMask(other.areaMask) {}

// A polygon reference has meaning only within its own mesh. The generation check therefore makes
// the agent locate itself again after any change to the set of meshes, even one that left its own
// mesh in place.
bool NavMeshAgent::isOnNavMesh() const {
    return polyRef_ != 0 && !data_.expired() && generation_ == NavMesh::Generation();
}

// Sets mesh, generation, polygon and position together, or changes none of them on failure. The
// current path is left alone.
bool NavMeshAgent::Locate(const Vector3& near) {
    NavigationService* nav = FindNav();
    NavMeshData* m = MeshAt(near, areaMask);
    if (!nav || !m) return false;
    dtQueryFilter filter;
    NavMeshData::Impl::Filter(areaMask, filter);
    const NavMeshData::Impl::Found f = m->impl().Nearest(near, m->impl().reach, filter);
    if (!f.ref) return false;
    // MeshAt returns a plain pointer, so the owning shared_ptr is looked up to form the weak
    // reference.
    for (const auto& owned : nav->meshes) {
        if (owned.get() == m) data_ = owned;
    }
    generation_ = NavMesh::Generation();
    polyRef_ = f.ref;
    position_ = f.point;
    return true;
}

void NavMeshAgent::LeaveMesh() {
    polyRef_ = 0;
    data_.reset();
}

void NavMeshAgent::OnEnable() {
    velocity_ = Vector3::zero;
    ResetPath();
    // position_ is the point on the ground; the transform sits baseOffset above it. Each read
    // subtracts the offset and each write adds it back.
    const Vector3 here = transform()->position() - Vector3(0.0f, baseOffset, 0.0f);
    position_ = here;
    // Clears the old mesh first, so a failed Locate cannot leave a stale reference behind.
    LeaveMesh();
    if (Locate(here) && updatePosition)
        transform()->SetPosition(position_ + Vector3(0.0f, baseOffset, 0.0f));
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!isOnNavMesh()) Locate(position_);
    std::shared_ptr<NavMeshData> data = data_.lock();
    if (!data || !isOnNavMesh()) {
        ResetPath();
        return false;
    }
    if (!data->CalculatePath(position_, target, areaMask, path_) || path_.corners.size() < 1) {
        ResetPath();
        return false;
    }
    // The end of the path, which for a partial one differs from the requested target.
    destination_ = path_.corners.back();
    // Corner 0 is where the agent stands, so steering begins at corner 1. A path with a single
    // corner has just that one to aim for.
    corner_ = path_.corners.size() > 1 ? 1 : 0;
    hasPath_ = true;
    return true;
}

// Velocity is kept, so the agent brakes over the following steps rather than stopping dead.
void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    path_.ClearCorners();
    corner_ = 1;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    // On failure the agent keeps its place, path and velocity.
    if (!Locate(position)) return false;
    ResetPath();
    velocity_ = Vector3::zero;
    if (updatePosition) transform()->SetPosition(position_ + Vector3(0.0f, baseOffset, 0.0f));
    return true;
}

// Flat distance to the current corner plus the legs after it. From (0, 0) with corners at (3, 4)
// and (3, 10) ahead it is 5 + 6 = 11. Without a path it is 0, so 0 alone does not prove arrival.
float NavMeshAgent::remainingDistance() const {
    if (!hasPath_ || path_.corners.empty()) return 0.0f;
    const std::size_t i = std::min(corner_, path_.corners.size() - 1);
    float total = FlatDistance(position_, path_.corners[i]);
    for (std::size_t k = i + 1; k < path_.corners.size(); ++k)
        total += FlatDistance(path_.corners[k - 1], path_.corners[k]);
    return total;
}

void NavMeshAgent::Update() {
    Step(Time::deltaTime());
}

void NavMeshAgent::Step(float dt) {
    if (dt <= 0.0f) return;
    if (updatePosition) {
        const Vector3 here = transform()->position() - Vector3(0.0f, baseOffset, 0.0f);
        // Moved by something else: find the mesh under it again.
        if (FlatDistance(here, position_) > 1e-3f) {
            // Set before the search, so an agent pushed off the mesh remembers where it is and
            // tries again from there on the next step.
            position_ = here;
            if (!Locate(here)) LeaveMesh();
        }
    }
    if (!isOnNavMesh() && !Locate(position_)) {
        velocity_ = Vector3::zero;
        return;
    }
    // Not null here: either isOnNavMesh() held or Locate has just set the mesh. The local
    // shared_ptr keeps it alive for the rest of the step.
    std::shared_ptr<NavMeshData> data = data_.lock();
    NavMeshData::Impl& im = data->impl();

    Vector3 desired = Vector3::zero;
    bool last = true;
    if (hasPath_ && !isStopped && !path_.corners.empty()) {
        const std::size_t end = path_.corners.size() - 1;
        // Corners closer than 0.1 count as reached. The final one is not skipped, as the arrival
        // test below handles it.
        while (corner_ < end && FlatDistance(position_, path_.corners[corner_]) < 0.1f)
            ++corner_;
        last = corner_ >= end;
        const float remaining = remainingDistance();
        // Within the stopping distance desired stays zero, so the agent slows down.
        if (remaining > std::max(stoppingDistance, 1e-3f)) {
            Vector3 dir = path_.corners[std::min(corner_, end)] - position_;
            dir.y = 0.0f;
            float s = speed;
            // Highest speed from which the agent can still stop in the distance left, sqrt(2 * a *
            // d). With an acceleration of 8, 4.5 to go and a stopping distance of 0.5 it is
            // sqrt(64) = 8. Applied on the last leg alone, so bends are taken at full speed.
            if (autoBraking && last)
                s = std::min(s, std::sqrt(2.0f * acceleration *
                                          std::max(0.0f, remaining - stoppingDistance)));
            if (dir.sqrMagnitude() > 1e-8f) desired = dir.normalized() * s;
        }
    }
    // Velocity changes at most by the acceleration; an agent told to stop brakes the same way.
    Vector3 change = desired - velocity_;
    const float maxChange = acceleration * dt;
    // Limits the change as a vector, so turning costs acceleration too. At 8 with steps of 0.02 it
    // is 0.16 per step, and reaching 3.5 from rest takes 22 steps.
    if (change.magnitude() > maxChange) change = change.normalized() * maxChange;
    velocity_ += change;
    velocity_.y = 0.0f;
    Vector3 move = velocity_ * dt;
    if (hasPath_ && !path_.corners.empty()) {
        const Vector3& c = path_.corners[std::min(corner_, path_.corners.size() - 1)];
        const float toCorner = FlatDistance(position_, c);
        // A step longer than the distance to the final corner is cut to land on it; otherwise the
        // agent would swing back and forth across it. At earlier corners overshooting is allowed
        // unless it is practically on the corner.
        if (move.magnitude() > toCorner && (last || toCorner < 1e-3f)) {
            move = c - position_;
            move.y = 0.0f;
        }
    }
    if (move.sqrMagnitude() > 0.0f) {
        dtQueryFilter filter;
        NavMeshData::Impl::Filter(areaMask, filter);
        float a[3], b[3], out[3];
        ToArr(position_, a);
        ToArr(position_ + move, b);
        dtPolyRef visited[16];
        int nvisited = 0;
        // Slides along the mesh's edge instead of leaving it, and the filter keeps the agent
        // within its permitted areas. The last visited polygon becomes the start of the next step.
        // If the call fails, position and polygon stay as they were.
        if (dtStatusSucceed(im.query->moveAlongSurface(static_cast<dtPolyRef>(polyRef_), a, b,
                                                       &filter, out, visited, &nvisited, 16)) &&
            nvisited > 0) {
            polyRef_ = visited[nvisited - 1];
            Vector3 p = ToVec(out);
            // moveAlongSurface does not adjust the height, so it is taken from the terrain.
            p = im.OnSurface(p);
            position_ = p;
        }
    }
    if (updatePosition) transform()->SetPosition(position_ + Vector3(0.0f, baseOffset, 0.0f));
    // Below a speed of 0.01 the direction is too unsteady to face, so the old heading stays.
    if (updateRotation && velocity_.sqrMagnitude() > 1e-4f) {
        const float yaw = transform()->eulerAngles().y;
        // Heading from the positive z axis: velocity along z gives 0 degrees, along x gives 90. An
        // angularSpeed of 120 with a step of 0.02 turns at most 2.4 degrees. Pitch and roll are
        // set to zero.
        const float wanted = std::atan2(velocity_.x, velocity_.z) * Mathf::Rad2Deg;
        transform()->SetRotation(
            Quaternion::Euler(0.0f, Mathf::MoveTowardsAngle(yaw, wanted, angularSpeed * dt), 0.0f));
    }
}

}  // namespace engine
