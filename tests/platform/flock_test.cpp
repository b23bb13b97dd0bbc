/*
 * Runs schools of FlockAgent fish through engine time and checks the movement that results, not
 * the steering rules behind it. MakeSchool builds a parent object with the fish as its children,
 * Run or Frames advances the engine, and Positions or Schoolmates reads the outcome. The tests
 * cover roaming inside a box, repeating a run from its seed, who counts as a schoolmate, switching
 * an agent off and on, and steering an AnimalController through its input axis.
 */
#include "platform/flock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine_fixture.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/ground_probe.h"
#include "platform/engine.h"

namespace engine {
namespace {

const Bounds kBox = Bounds::FromMinMax(Vector3(100, -8, 50), Vector3(120, -2, 70));

class FlockTest : public testing_support::EngineTest {
  protected:
    // A school's group with `count` fish bunched in one corner of the box, all facing +x.
    GameObject* MakeSchool(const std::string& name, int count, const Bounds& box = kBox) {
        GameObject* group;
        {
            BuildScope scope;
            group = GameObject::Create(name);
            for (int i = 0; i < count; ++i) {
                GameObject* fish = GameObject::Create(name + "Fish" + std::to_string(i));
                fish->transform()->SetParent(group->transform());
                // Fish go in rows of four, 0.4 apart, from 1 unit inside the box's lowest corner.
                // Fish 5 has i % 4 = 1 and i / 4 = 1, so in kBox it starts at (101.4, -7, 51.4).
                fish->transform()->SetPosition(
                    box.min() + Vector3(1.0f + 0.4f * (i % 4), 1.0f, 1.0f + 0.4f * (i / 4)));
                fish->transform()->SetForward(Vector3::right);
                fish->AddComponent<FlockAgent>()->SetBounds(box);
            }
        }
        return group;
    }
    // Returns copies in child order, so an index means the same fish from call to call and the
    // result can still be compared after the engine is reset.
    static std::vector<Vector3> Positions(GameObject* group) {
        std::vector<Vector3> out;
        for (Transform* t : group->transform()->children())
            out.push_back(t->position());
        return out;
    }
};

// The limits are inclusive: a fish exactly on a wall counts as inside.
bool Inside(const Bounds& b, const Vector3& p) {
    const Vector3 lo = b.min();
    const Vector3 hi = b.max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

TEST_F(FlockTest, SchoolSwimsTogetherInsideItsBoxWithoutBunching) {
    GameObject* school = MakeSchool("SardineBox", 12);
    float travelled = 0.0f;
    Vector3 lastCentre;
    for (int second = 0; second < 40; ++second) {
        Run(1.0);
        const std::vector<Vector3> p = Positions(school);
        Vector3 centre;
        for (const Vector3& v : p)
            centre += v / static_cast<float>(p.size());
        // Adds up the path of the centre in one-second steps, not the net distance, so circling
        // counts too. Second 0 has no earlier centre to compare with, which leaves 39 steps to
        // pass 20 units, just over 0.5 each.
        if (second > 0) travelled += Vector3::Distance(centre, lastCentre);
        lastCentre = centre;
        if (second < 5) continue;  // they start bunched in a corner
        float closest = 1e9f;
        float spread = 0.0f;
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_TRUE(Inside(kBox, p[i]));
            spread = std::max(spread, Vector3::Distance(p[i], centre));
            // Starting at i + 1 takes each pair once and leaves out a fish paired with itself,
            // whose distance of 0 would fail the check on closest.
            for (std::size_t k = i + 1; k < p.size(); ++k)
                closest = std::min(closest, Vector3::Distance(p[i], p[k]));
        }
        EXPECT_GT(closest, 0.3f) << "second " << second;
        EXPECT_LT(spread, 6.0f) << "second " << second;
    }
    EXPECT_GT(travelled, 20.0f) << "the school roams its box";
    // Schoolmates swim alike.
    const auto mates = school->transform()->GetChild(0)->GetComponent<FlockAgent>()->Schoolmates();
    ASSERT_EQ(mates.size(), 12u);
    Vector3 mean;
    for (FlockAgent* a : mates)
        mean += a->velocity().normalized();
    // This averages headings, not speeds: twelve equal directions give 1, while directions that
    // cancel out give about 0.
    EXPECT_GT(mean.magnitude() / 12.0f, 0.7f);
    for (FlockAgent* a : mates)
        EXPECT_NEAR(a->velocity().magnitude(), a->speed, 1e-3f);
}

TEST_F(FlockTest, RunsRepeatWithTheSeed) {
    auto run = [&](std::uint64_t seed) {
        EngineOptions o;
        o.seed = seed;
        // Each run gets a new engine and a new school, so only the returned positions carry over
        // from one run to the next.
        Reset(o);
        GameObject* school = MakeSchool("Box", 8);
        Run(10.0);
        return Positions(school);
    };
    const auto first = run(3);
    EXPECT_EQ(run(3), first);
    EXPECT_NE(run(4), first) << "the goals come from the random source";
}

TEST_F(FlockTest, AgentsFlockWithTheirOwnSchoolOnly) {
    GameObject* a = MakeSchool("BoxA", 3);
    GameObject* b = MakeSchool("BoxB", 2);
    FlockAgent* first = a->transform()->GetChild(0)->GetComponent<FlockAgent>();
    FlockAgent* other = b->transform()->GetChild(0)->GetComponent<FlockAgent>();
    EXPECT_EQ(first->Schoolmates().size(), 3u);
    EXPECT_EQ(other->Schoolmates().size(), 2u);

    // A named school wins over the parent.
    other->school = a->transform();
    Frames(1);
    EXPECT_EQ(first->Schoolmates().size(), 4u);
    EXPECT_EQ(b->transform()->GetChild(1)->GetComponent<FlockAgent>()->Schoolmates().size(), 1u);
}

TEST_F(FlockTest, DisabledAgentHoldsAndSwimsAgainWhenReused) {
    GameObject* school = MakeSchool("Box", 4);
    Run(1.0);
    GameObject* fish = school->transform()->GetChild(0)->gameObject();
    FlockAgent* agent = fish->GetComponent<FlockAgent>();
    agent->SetEnabled(false);
    const Vector3 held = fish->transform()->position();
    Run(1.0);
    EXPECT_EQ(fish->transform()->position(), held);
    EXPECT_EQ(agent->velocity(), Vector3::zero);
    EXPECT_EQ(school->transform()->GetChild(1)->GetComponent<FlockAgent>()->Schoolmates().size(),
              3u);

    // Reused from a pool: deactivated, moved, activated with its agent on again.
    fish->SetActive(false);
    agent->SetEnabled(true);
    fish->transform()->SetPosition(kBox.center);
    fish->SetActive(true);
    // No frame has run since the activation, so activating must itself put the fish back among its
    // schoolmates. The count of 4 includes the fish itself.
    EXPECT_EQ(agent->Schoolmates().size(), 4u);
    Run(0.5);
    EXPECT_GT(Vector3::Distance(fish->transform()->position(), kBox.center), 0.5f);
}

// Deep water everywhere, so the controller swims and can dive.
class DeepWater : public GroundProbe {
  public:
    // With the ground at -50 and the surface at 0, the fish placed at y = -5 has water above and
    // below it.
    std::optional<float> GroundHeight(const Vector3&, float, float) const override {
        return -50.0f;
    }
    std::optional<float> WaterSurface(const Vector3&, float) const override { return 0.0f; }
};

TEST_F(FlockTest, SteersAControllerThroughItsInput) {
    GameObject* fish;
    {
        BuildScope scope;
        fish = GameObject::Create("Fish");
        fish->transform()->SetPosition(Vector3(110, -5, 60));
        auto* c = fish->AddComponent<AnimalController>();
        c->probe = std::make_shared<DeepWater>();
        c->canDive = true;
        c->breathesWater = true;
        SpeedSet swim;
        swim.name = "Underwater";
        swim.Speeds.push_back(SpeedModifier{});
        c->speedSets = {swim};
        auto* agent = fish->AddComponent<FlockAgent>();
        agent->SetBounds(kBox);
    }
    auto* c = fish->GetComponent<AnimalController>();
    Frames(2);
    EXPECT_TRUE(c->IsAIInput());
    EXPECT_GT(c->inputAxis().magnitude(), 0.5f);
    const Vector3 start = fish->transform()->position();
    Run(2.0);
    EXPECT_GT(Vector3::Distance(fish->transform()->position(), start), 1.0f);
    EXPECT_EQ(c->ActiveStateID(), StateId::Underwater);

    // Dead fish are not steered.
    c->State_Force(StateId::Death);
    // The axis is reset after the death and two more frames run, so a zero axis shows that the
    // agent wrote no new input.
    c->ResetInput();
    Frames(2);
    EXPECT_EQ(c->inputAxis(), Vector3::zero);
}

}  // namespace
}  // namespace engine
