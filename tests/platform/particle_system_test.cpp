// Particle systems as state, and the widget kit's progress bar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine_fixture.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/particle_system.h"
#include "platform/ui/image.h"
#include "platform/ui/progress_bar.h"

namespace engine {
namespace {

class ParticleSystemTest : public testing_support::EngineTest {};

TEST_F(ParticleSystemTest, ABurstShowsAtOnceAndDiesWithItsLongestLifetime) {
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    // A new system plays as soon as it is added, so it is stopped before its settings change.
    ps->Stop();
    ps->duration = 1.0f;
    ps->startLifetime = MinMaxCurve(0.5f, 1.0f);
    ps->emission.rateOverTime = 0.0f;
    ps->emission.SetBursts({ParticleSystem::Burst(0.0f, 50)});
    ps->maxParticles = 40;
    EXPECT_EQ(ps->particleCount(), 0) << "stopped";
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 40) << "capped at the maximum";
    // Lifetimes range from 0.5 to 1 s, yet all 40 still count at 0.9 s: the count goes by the
    // longest lifetime, and the burst disappears as a whole by 1.1 s.
    Run(0.9);
    EXPECT_EQ(ps->particleCount(), 40);
    Run(0.2);
    EXPECT_EQ(ps->particleCount(), 0);
    // Duration plus longest lifetime: 1 + 1 = 2.
    EXPECT_FLOAT_EQ(ps->TotalLifetime(), 2.0f);
}

TEST_F(ParticleSystemTest, ContinuousEmissionStopsAfterOneCycleUnlessLooping) {
    auto* ps = GameObject::Create("Fx")->AddComponent<ParticleSystem>();
    ps->duration = 1.0f;
    ps->startLifetime = 5.0f;
    ps->emission.rateOverTime = 10.0f;
    ps->Play();
    Run(0.5);
    EXPECT_NEAR(ps->particleCount(), 5, 1);
    // Now 2.5 s in, emission ended at 1 s with 10 particles, and their 5 s lifetime keeps them all
    // alive.
    Run(2.0);
    EXPECT_EQ(ps->particleCount(), 10) << "one cycle of 1 s";
    ps->loop = true;
    ps->Play();
    // Looping emits through the whole 2.5 s, so 10 * 2.5 = 25. The earlier ten are not added, as
    // Play starts the count over.
    Run(2.5);
    EXPECT_NEAR(ps->particleCount(), 25, 1);
}

TEST_F(ParticleSystemTest, PlaysOnEnableAndCopiesItsSettings) {
    GameObject* go = GameObject::Create("Fx");
    auto* ps = go->AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying()) << "play on awake";
    ps->startColor = Color(1, 0, 0, 1);
    ps->velocityOverLifetime.y = MinMaxCurve(2.0f, 4.0f);
    // The copy is made from an inactive object, so it starts playing when it is activated itself.
    go->SetActive(false);
    EXPECT_FALSE(ps->isPlaying());
    GameObject* copy = Instantiate(go);
    copy->SetActive(true);
    auto* c = copy->GetComponent<ParticleSystem>();
    EXPECT_TRUE(c->isPlaying());
    EXPECT_EQ(c->startColor, Color(1, 0, 0, 1));
    // A two-value curve blends by the argument, 2 + (4 - 2) * 0.5 = 3, while a constant ignores
    // it.
    EXPECT_FLOAT_EQ(c->velocityOverLifetime.y.Evaluate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(MinMaxCurve(7.0f).Evaluate(0.2f), 7.0f);
}

TEST_F(ParticleSystemTest, AProgressBarFillsItsTargetImage) {
    GameObject* go = GameObject::Create("Bar");
    auto* bar = go->AddComponent<ProgressBar>();
    auto* img = GameObject::Create("Fill")->AddComponent<Image>();
    bar->targetImage = img;
    int raised = 0;
    bar->onValueChanged.AddListener([&](float) { ++raised; });
    bar->SetFillAmount(0.25f);
    EXPECT_EQ(img->fillAmount(), 0.25f);
    EXPECT_EQ(img->type, Image::Type::Filled);
    bar->SetFillAmount(2.0f);
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    // NaN is ignored and the bar stays at 1.
    bar->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    bar->SetFillAmount(1.0f);
    // Raised for 0.25 and for 2 clamped to 1; neither NaN nor setting 1 again changes the value.
    EXPECT_EQ(raised, 2);
}

}  // namespace
}  // namespace engine
