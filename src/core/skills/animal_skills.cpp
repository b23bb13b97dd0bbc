/*
 * Carries out the casts of the player's skills. The attack skills share one path: check the
 * template and the caster, instantiate the template, fill in the script on the copy, then bind the
 * copy to the caster. Shield and sprint instead add a timed buff to the caster's Skills and keep
 * one matching visual through RefreshBuffEffect. Teleport remembers the effect it started, so that
 * the next cast can cancel it before starting another.
 */
#include "core/skills/animal_skills.h"

#include "core/analytics_manager.h"
#include "core/player.h"
#include "core/skills/skill.h"
#include "core/skills/skill_effects.h"
#include "core/skills/skills.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/quests/quest.h"
#include "progression/save_quest.h"

namespace game {
namespace {

// A null caster, or one without a Player component, counts as having zero health. Callers that
// test for "<= 0" therefore turn away such casters together with dead ones.
float CasterHealth(engine::GameObject* caster) {
    Player* p = caster ? caster->GetComponent<Player>() : nullptr;
    return p ? p->Health() : 0.0f;
}

void TrackUse(const char* eventName) {
    if (AnalyticsManager* a = AnalyticsManager::Instance.get()) a->TrackEventDesign(eventName, -1);
}

// The caster's point for cast effects: its skills' effect mount, else the caster itself.
engine::Transform* Mount(engine::GameObject* caster) {
    // Dereferences the caster without a check, so callers must rule out null first, as the jet and
    // projectile casts do.
    auto* skills = caster->GetComponent<Skills>();
    if (skills && skills->effectMount) return skills->effectMount.get();
    return caster->transform();
}

// Shield and sprint keep one effect of their own buff on the caster: found by its buff name,
// spawned when there is none, and given the buff's time again.
void RefreshBuffEffect(const BuffSkill& skill, engine::GameObject* caster, int level) {
    auto own = [&]() -> BuffSkillEffect* {
        for (auto* e : caster->GetComponentsInChildren<BuffSkillEffect>()) {
            // An effect marked for destruction can still be among the children. Refreshing that
            // one would leave the buff without a visual as soon as it is removed, so it is passed
            // over and a new one is spawned.
            if (e->buffName == skill.name && !e->gameObject()->isMarkedForDestroy()) return e;
        }
        return nullptr;
    };
    BuffSkillEffect* effect = own();
    if (!effect) {
        skill.SpawnEffect(caster, caster);
        // SpawnEffect returns nothing, so the new copy is found by searching again for the buff
        // name it was given. The result stays null when the skill has no effect template or the
        // template has no BuffSkillEffect.
        effect = own();
    }
    if (!effect) return;
    effect->destroyAfter = skill.buffTime.Get(level);
    effect->RefreshBuff();
}

}  // namespace

void DoubleClawSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3&) {
    if (!caster) return;
    if (CasterHealth(caster) <= 0.0f) {
        engine::Debug::LogWarning(name + ": animal death");
        return;
    }
    if (Player* p = caster->GetComponent<Player>()) p->SetDoubleAttack();
    engine::GameObject* templ = doubleClaw.get();
    if (!templ) return;
    engine::GameObject* copy = engine::Instantiate(
        templ, caster->transform()->position(), engine::Quaternion::identity, caster->transform());
    // A local identity rotation makes the claw face the same way as its parent, the caster.
    copy->transform()->SetLocalRotation(engine::Quaternion::identity);
    if (auto* claw = copy->GetComponent<DoubleClaw>()) {
        claw->caster = caster;
        claw->damage = damage.Get(level);
    }
    BindEffectToCaster(copy, caster);
    SendQuestMessages(copy->GetComponent<engine::QuestMessageList>(), true);
    TrackUse("skill:use:DoubleClaw");
}

void FrozenSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3&) {
    engine::GameObject* templ = frozen.get();
    if (!templ) {
        engine::Debug::LogWarning(name + ": missing projectile");
        return;
    }
    if (!caster) return;
    engine::GameObject* copy =
        engine::Instantiate(templ, caster->transform()->position(), engine::Quaternion::identity);
    if (auto* f = copy->GetComponent<Frozen>()) {
        f->caster = caster;
        f->destroyAfter = releaseTime.Get(level);
    }
    BindEffectToCaster(copy, caster);
    TrackUse("skill:use:Frozen");
}

void IceArrowsSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3&) {
    engine::GameObject* templ = iceArrows.get();
    if (!templ) {
        engine::Debug::LogWarning(name + ": missing projectile");
        return;
    }
    if (!caster) return;
    // The offset is added without being turned by the caster's rotation, although the copy itself
    // takes that rotation. An offset of (0, 0, 2) thus lies two units along world z whichever way
    // the caster faces.
    engine::GameObject* copy = engine::Instantiate(
        templ, caster->transform()->position() + localPosition, caster->transform()->rotation());
    if (auto* arrows = copy->GetComponent<IceArrows>()) {
        arrows->caster = caster;
        arrows->damage = damage.Get(level);
    }
    BindEffectToCaster(copy, caster);
    TrackUse("skill:use:IceArrows");
}

void JetSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3&) {
    engine::GameObject* templ = jet.get();
    if (!templ) {
        engine::Debug::LogWarning(name + ": missing projectile");
        return;
    }
    if (!caster) return;
    engine::GameObject* copy = engine::Instantiate(templ, Mount(caster));
    if (auto* j = copy->GetComponent<Jet>()) {
        j->caster = caster;
        j->damage = damage.Get(level);
        j->destroyAfter = releaseTime.Get(level);
    }
    BindEffectToCaster(copy, caster);
}

void ProjectileSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3& lookAt) {
    engine::GameObject* templ = projectile.get();
    if (!templ) {
        engine::Debug::LogWarning(name + ": missing projectile");
        return;
    }
    if (!caster) return;
    engine::Transform* mount = Mount(caster);
    engine::GameObject* copy = engine::Instantiate(templ, mount->position(), mount->rotation());
    engine::Vector3 flight;
    if (mount->childCount() > 0) {
        const engine::Vector3 toChild = mount->GetChild(0)->position() - mount->position();
        // Only the direction to the child matters, not its distance: with the mount at (0, 1, 0)
        // and the child at (0, 1, 2) the difference is (0, 0, 2), which becomes (0, 0, 9999). If
        // the two points coincide there is no direction to normalise, so flight keeps its default
        // value, and lookAt is not consulted because a child exists.
        if (toChild.magnitude() >= 0.00001f) flight = toChild.normalized() * 9999.0f;
    } else {
        // A mount without its aiming child: fly where the caster looks.
        if (lookAt.magnitude() >= 0.00001f) flight = lookAt.normalized() * 9999.0f;
    }
    if (auto* p = copy->GetComponent<Projectile>()) {
        p->caster = caster;
        p->damage = damage.Get(level);
        p->direction = flight;
    }
    BindEffectToCaster(copy, caster);
}

void ShieldSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3&) {
    if (!caster || CasterHealth(caster) <= 0.0f) return;
    if (auto* skills = caster->GetComponent<Skills>()) skills->AddOrRefreshBuff(Buff(*this, level));
    engine::Debug::Log("-----------------------------" + name);
    RefreshBuffEffect(*this, caster, level);
    TrackUse("skill:use:Shield");
}

void SprintSkill::Apply(engine::GameObject* caster, int level, const engine::Vector3&) {
    if (!caster || CasterHealth(caster) <= 0.0f) return;
    if (auto* skills = caster->GetComponent<Skills>()) skills->AddOrRefreshBuff(Buff(*this, level));
    RefreshBuffEffect(*this, caster, level);
    TrackUse("skill:use:Sprint");
}

void TeleportSkill::Apply(engine::GameObject* caster, int, const engine::Vector3&) {
    Player* player = Player::Instance.get();
    // Health and the home position come from the global player, while the effect is placed at the
    // caster.
    if (!player || player->Health() <= 0.0f) return;
    // The definition is shared by its casts, so a teleport from an earlier cast is cancelled
    // first. This happens before the template and caster checks, which means that a cast stopped
    // by either of them still ends the running teleport.
    if (Teleport* running = teleportObj.get()) {
        running->TeleportCancel();
        teleportObj = nullptr;
    }
    engine::GameObject* templ = effect.get();
    if (!templ) {
        engine::Debug::LogWarning(name + ": missing TeleportEffect");
        return;
    }
    if (!caster) return;
    engine::GameObject* copy =
        engine::Instantiate(templ, caster->transform()->position(), engine::Quaternion::identity);
    if (auto* t = copy->GetComponent<Teleport>()) {
        t->caster = caster;
        t->targetPostion = player->homePostion;
        t->TeleportStart();
        teleportObj = t;
    }
    player->SetHawl();
    TrackUse("skill:use:Teleport");
}

}  // namespace game
