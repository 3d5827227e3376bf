// Particle objects read from a kit scene: the positional property lists of the template and the
// emitter, their class init, and the wiring of templates, death templates, emitters and the
// controller.
#include <gtest/gtest.h>

#include "engine/objects/particlecontroller.h"
#include "engine/objects/particleemitter.h"
#include "engine/objects/particletemplate.h"
#include "engine/scene/zroom.h"
#include "engine/scene/tests/kitscenetest.h"

using namespace kvntest;

// Loads one scene, looks its five geoms up by path, then checks values read from it and the links
// that class init makes between the objects. The expected numbers belong to that scene, so a
// change to its property order or values has to be matched here.
TEST(ParticleKitScene, TemplatesEmittersAndTheControllerLoadAndConnect)
{
    SLoadedKitScene kit;
    ASSERT_TRUE(LoadKitScene(kit, "scenekit.py' particles", "ParticleScene"));
    auto* db = kit.db;
    auto find = [&](const char* path) { return db->m_pRoot->FindGeom(path); };
    ZGEOM* controller = find("Yard\\Particles");
    ZGEOM* smokeGeom = find("Yard\\Smoke");
    ZGEOM* sparkGeom = find("Yard\\Spark");
    ZGEOM* chimneyGeom = find("Yard\\Chimney");
    ZGEOM* ventGeom = find("Yard\\Vent");
    // ASSERT rather than EXPECT: a null or wrongly typed geom must end the test here, because the
    // static_casts below do no check of their own.
    ASSERT_TRUE(controller && controller->IsA<ZParticleController>());
    ASSERT_TRUE(smokeGeom && smokeGeom->IsA<ZParticleTemplate>());
    ASSERT_TRUE(sparkGeom && sparkGeom->IsA<ZParticleTemplate>());
    ASSERT_TRUE(chimneyGeom && chimneyGeom->IsA<ZParticleEmitter>());
    ASSERT_TRUE(ventGeom && ventGeom->IsA<ZParticleEmitter>());
    EXPECT_EQ(ZParticleController::Get(), controller);

    const auto* smoke = static_cast<ZParticleTemplate*>(smokeGeom);
    EXPECT_EQ(smoke->m_fDrag, 0.5f);
    EXPECT_EQ(smoke->m_vTerminalVelocity[1], 4.0f);
    EXPECT_EQ(smoke->m_fLifeTime, 3.0f);
    EXPECT_EQ(smoke->m_fSize, 4.0f);
    // Angles are held in radians: pi / 2 is 90 degrees, pi is 180.
    EXPECT_FLOAT_EQ(smoke->m_fSizeAcceleration, 3.1415927f / 2.0f) << "size acceleration too";
    EXPECT_FLOAT_EQ(smoke->m_fSpinSpeed, 3.1415927f);
    EXPECT_EQ(smoke->m_vDrift[0], 1.0f);
    EXPECT_EQ(smoke->m_lPrim, 7u);
    EXPECT_EQ(smoke->m_fDeathSpawnChance, 0.5f);
    EXPECT_EQ(smoke->m_rDeathTemplate, sparkGeom->GetRef()) << "found by its name";
    EXPECT_EQ(smoke->m_aColorKeys[3][0], 100.0f);
    // Key 3 gives (100 + 3) * 0.5 = 51.5, which a float holds exactly, so EXPECT_EQ is enough.
    EXPECT_EQ(smoke->m_aColorKeys[3][1], (100.0f + 3) * 0.5f);
    EXPECT_EQ(smoke->m_aColorKeys[7][3], 32.0f);
    // Controller indices count from 1, and 0 means not registered.
    EXPECT_NE(smoke->m_lControllerIndex, 0u);
    EXPECT_NE(static_cast<ZParticleTemplate*>(sparkGeom)->m_lControllerIndex, smoke->m_lControllerIndex);

    const auto* chimney = static_cast<ZParticleEmitter*>(chimneyGeom);
    EXPECT_EQ(chimney->m_rTemplate, smokeGeom->GetRef());
    EXPECT_EQ(chimney->m_nParticlesPerStep, 3);
    EXPECT_FLOAT_EQ(chimney->m_fInterval, 0.2f);
    // The factor is pi / 180, so 30 degrees become about 0.5236.
    EXPECT_FLOAT_EQ(chimney->m_fConeMax, 30.0f * 0.017453292f);
    EXPECT_EQ(chimney->m_vVelocity[1], 20.0f);
    EXPECT_EQ(chimney->m_lRateTrack, ZParticleEmitter::kNoTrack);
    // Registering the same name again must answer the same id, otherwise this comparison could not
    // hold.
    EXPECT_EQ(chimney->m_msgRestart, db->RegisterZMsg("Puff", 0, nullptr, 0));
    EXPECT_TRUE(chimney->Flag(ZParticleEmitter::kGlobal));
    EXPECT_TRUE(chimney->Flag(ZParticleEmitter::kRunning));
    EXPECT_EQ(chimney->m_lTemplateIndex, smoke->m_lControllerIndex);
    // Life times add up along the chain: 3.0 for Smoke plus 0.5 for Spark.
    EXPECT_EQ(chimney->m_fChainLife, 3.5f) << "Smoke, then its death template Spark";

    const auto* vent = static_cast<ZParticleEmitter*>(ventGeom);
    EXPECT_EQ(vent->m_rTemplate, sparkGeom->GetRef()) << "by the template's name";
    // Class init lengthens an interval equal to the duration by 0.1 s, as from 1.0 to 1.1.
    EXPECT_FLOAT_EQ(vent->m_fInterval, 1.1f);
    EXPECT_FALSE(vent->Flag(ZParticleEmitter::kRunning));

    // The geom pointers above belong to the kit, so this comes after their last use.
    FreeKitScene(kit);
}
