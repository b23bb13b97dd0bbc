/*
 * Builds a JSON snapshot of the registered packs, read afresh from the pack registry on each call.
 * Without a registry the result is an empty array, not null.
 */
#include "report_packs.h"

#include "core/animal_stats.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"

namespace host {

using game::AnimalStats;
using game::PackManager;
using game::PackMember;

namespace {

// Gives null for a missing member or one without stats, so a pack with no leader reports a null
// leader.
nlohmann::json CreatureId(const std::shared_ptr<PackMember>& m) {
    const AnimalStats* s = m ? m->animalStats.get() : nullptr;
    if (!s) return nullptr;
    return s->gameObject()->name();
}

}  // namespace

nlohmann::json PacksReport() {
    nlohmann::json packs = nlohmann::json::array();
    const PackManager* registry = PackManager::Instance.get();
    if (!registry) return packs;
    for (const auto& pack : registry->activePacks) {
        nlohmann::json members = nlohmann::json::array();
        for (const auto& m : pack->members) {
            // Only empty slots are left out; a member without stats is still listed, with a null
            // creature.
            if (!m) continue;
            members.push_back({{"creature", CreatureId(m)},
                               {"role", game::PackRoleName(m->role)},
                               {"stage", game::AgeStageName(m->ageStage)},
                               {"alive", m->IsAlive()}});
        }
        nlohmann::json j;
        j["id"] = pack->packID;
        j["name"] = pack->packName;
        j["species"] = pack->species;
        j["kind"] = pack->isPlayerFamily ? "family" : "wild";
        j["leader"] = CreatureId(pack->leader);
        j["members"] = std::move(members);
        // The pack's own count, which can be lower than the length of the members array, as that
        // keeps members that aren't alive.
        j["livingMembers"] = pack->GetAliveCount();
        j["cohesion"] = pack->cohesion;
        j["territoryRadius"] = pack->territoryRadius;
        packs.push_back(std::move(j));
    }
    return packs;
}

}  // namespace host
