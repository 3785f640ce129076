/*
 * Plays one small burst emitter in a test world and checks how many particles exist, how they move
 * and that they run out. The fixture builds and tunes the emitter before a test begins, so the
 * expected counts follow from its burst of 20.
 */
#include "engine/render/ParticleSystem.h"

#include "TestWorld.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

class Particles : public ::testing::Test {
protected:
    Particles() {
        node = &tw.world().CreateNode("Burst");
        node->SetPosition({0, 1, 0});
        ps = &node->AddComponent<ParticleSystem>();
        ps->burstCount = 20;
        ps->startLifetime = 0.5f;
        ps->lifetimeVariation = 0.1f;
        ps->coneAngle = 30.0f;
    }
    testing::TestWorld tw;
    Node* node = nullptr;
    ParticleSystem* ps = nullptr;
};

TEST_F(Particles, PlayEmitsABurstThatFliesOutFallsAndDies) {
    tw.Step();
    EXPECT_FALSE(ps->IsPlaying()) << "no particles before Play";
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 20);
    tw.Step(3);
    for (const auto& p : ps->Particles()) {
        EXPECT_GT(p.position.y, 1.0f) << "leaves upwards inside the cone";
        EXPECT_LT(p.color.a, 1.0f) << "fades";
    }
    const float vy = ps->Particles()[0].velocity.y;
    tw.Step(3);
    EXPECT_LT(ps->Particles()[0].velocity.y, vy) << "falls";
    // This span alone outlasts a 0.5 s lifetime with a variation of 0.1, whatever the six steps
    // before it used up.
    tw.StepSeconds(0.7f);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(Particles, EachPlayAddsABurstUpToTheLimit) {
    ps->maxParticles = 50;
    ps->Play();
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 40);
    // Only 10 of these 20 fit, since 40 + 20 would pass 50: the burst is cut short, not refused.
    ps->Play();
    EXPECT_EQ(ps->ParticleCount(), 50);
    ps->Clear();
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(Particles, PlayReachesParticleSystemsBelow) {
    auto& child = tw.world().CreateNode("Sparks", node).AddComponent<ParticleSystem>();
    child.burstCount = 7;
    ps->Play();
    EXPECT_EQ(child.ParticleCount(), 7);
    ps->Play(false);
    EXPECT_EQ(child.ParticleCount(), 7);
    EXPECT_EQ(ps->ParticleCount(), 40);
}

TEST_F(Particles, BurstsLeaveTheWorldsRandomSequenceAlone) {
    testing::TestWorld other;
    ps->Play();
    tw.Step();
    // Both worlds take one step, so the burst is their only difference; a draw from the world's
    // generator would shift the next number.
    other.Step();
    EXPECT_EQ(tw.world().GetRandom().NextU32(), other.world().GetRandom().NextU32());
}

} // namespace
} // namespace engine
