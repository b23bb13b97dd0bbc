/*
 * Adds the effect's material to the renderers of a hit object and records only those it changed,
 * so that OnDestroy takes off just what was added here.
 */
#include "platform/effect_settings.h"

#include <algorithm>

#include "platform/renderer.h"

namespace engine {

void MaterialOnHit::SetMaterialToObject(GameObject* target) {
    if (!target || !material) return;
    for (Renderer* r : target->GetComponentsInChildren<Renderer>(true)) {
        // The effect may sit under the object it covers; its own renderers stay as they are.
        if (r->transform()->IsChildOf(transform())) continue;
        if (std::find(r->materials.begin(), r->materials.end(), material) != r->materials.end()) {
            continue;
        }
        r->materials.push_back(material);
        covered_.emplace_back(r);
    }
}

int MaterialOnHit::CoveredCount() const {
    int n = 0;
    for (const auto& r : covered_)
        n += r.get() ? 1 : 0;
    return n;
}

void MaterialOnHit::OnDestroy() {
    for (const auto& ref : covered_) {
        Renderer* r = ref.get();
        if (!r) continue;
        // Takes off one entry at most. It is found by the current material, so changing that field
        // after covering leaves the earlier one in place.
        auto it = std::find(r->materials.begin(), r->materials.end(), material);
        if (it != r->materials.end()) r->materials.erase(it);
    }
    covered_.clear();
}

}  // namespace engine
