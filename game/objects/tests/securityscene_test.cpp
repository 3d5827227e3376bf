// The kit's SecurityScene: every security object reads its level data as the kit writes it, the
// disguise definition and the free bundles hide, and the monitor links its camera.
#include "engine/objects/zboxprim.h"
#include "engine/scene/tests/kitscenetest.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/clothbundle.h"
#include "game/objects/friskbox.h"
#include "game/objects/metaldetector.h"
#include "game/objects/securitycamera.h"
#include "game/objects/securityzones.h"

#include <gtest/gtest.h>

namespace {

// Fixture that loads the kit's scene once per test and gives lookups by path from the database
// root. An ASSERT failing in SetUp ends the test before its body runs.
class SecurityScene : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(OpenKitScene("securityscene.py'", "SecurityScene"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
    }
    // Security routines hang on a geom instead of being one, so they are found in two steps: the
    // geom by path, then its event by name. A missing geom records a failure with the path; a
    // missing routine or one of another type only gives null, so callers assert the result before
    // using it.
    template <class T>
    T* RoutineOn(const char* path, const char* name)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        EXPECT_NE(geom, nullptr) << path;
        return geom ? dynamic_cast<T*>(geom->FindEvent(name)) : nullptr;
    }
    // Level data links objects by ref number, so expected links are compared as refs. A path that
    // finds nothing gives 0.
    unsigned long Ref(const char* path)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(path);
        return geom ? geom->GetRef() : 0;
    }
};

TEST_F(SecurityScene, EveryObjectReadsItsLevelData)
{
    auto* waiter = Find<ZTK3TkAs>("Post\\Waiter");
    auto* gate = Find<ZFriskBox>("Post\\Gate");
    auto* rule = Find<ZModifiableCloth>("Post\\Rule");
    auto* bundle = Find<ZTK3ClothBundle>("Post\\WaiterClothes\\Bundle2");
    // Everything below dereferences these four, so a missing one has to stop the test here.
    ASSERT_TRUE(waiter && gate && rule && bundle);

    // The waiter refers to the group of bundles, not to one bundle; GetClothBundle further down
    // picks Bundle1 out of that group.
    EXPECT_EQ(waiter->m_rClothBundles, Ref("Post\\WaiterClothes"));
    EXPECT_EQ(waiter->m_eQuality, eQualityGood);
    EXPECT_EQ(waiter->m_AllowedZones.m_lBits, uint32_t(eZone1 | eZone2));
    EXPECT_EQ(waiter->m_iGroup, 2);
    EXPECT_STREQ(waiter->m_TextKey.GetText(), "Waiter");
    // Hiding is a bit in the base geom's control word, so the mask is tested and other bits may be
    // set as well.
    EXPECT_TRUE(waiter->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_TRUE(bundle->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden);
    EXPECT_EQ(bundle->m_rHomeGroup, Ref("Post\\WaiterClothes"));
    EXPECT_EQ(waiter->GetClothBundle(), Find<ZTK3ClothBundle>("Post\\WaiterClothes\\Bundle1"));

    EXPECT_FLOAT_EQ(gate->m_vSize[0], 120.0f);
    EXPECT_FLOAT_EQ(gate->m_vSize[2], 100.0f);
    EXPECT_TRUE(gate->Flag(ZFriskBox::kSurrendWeapon));
    EXPECT_TRUE(gate->Flag(ZFriskBox::kPickupWeaponsItems));
    EXPECT_TRUE(gate->Flag(ZFriskBox::kEnabled));
    EXPECT_FLOAT_EQ(gate->m_fOuterFront, 80.0f);
    // The outer box adds the front margin to the depth and then halves it: (100 + 80) / 2 = 90.
    EXPECT_FLOAT_EQ(gate->m_vOuterHalf[2], (100.0f + 80.0f) * 0.5f);
    // Both lists hold refs, so membership is asked by ref and not by pointer.
    EXPECT_TRUE(gate->m_IgnoredTkAs.Exists(waiter->GetRef()));
    EXPECT_TRUE(gate->m_ModifiableCloths.Exists(rule->GetRef()));
    EXPECT_EQ(gate->m_eFriskOp, eFriskOp_TakeWeapons);
    EXPECT_EQ(rule->m_rTkAs, waiter->GetRef());
    EXPECT_EQ(rule->m_rForbiddenItem, Ref("Post\\Desk"));
    EXPECT_TRUE(rule->m_bFriskWhenValid);

    auto* camera = RoutineOn<ZSecurityCamera>("Post\\CameraHead", "SecurityCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_FLOAT_EQ(camera->m_fTurnAngle, 1.2f);
    EXPECT_FLOAT_EQ(camera->m_fTurnTime, 4.0f);
    EXPECT_FLOAT_EQ(camera->m_fWaitTime, 2.0f);
    EXPECT_FLOAT_EQ(camera->m_fVisionRange, 20.0f);
    EXPECT_EQ(camera->m_iRadioChannel, 3);
    EXPECT_EQ(camera->m_rCameraHead, Ref("Post\\CameraHead"));
    // Pan direction and state are the values the camera starts with once the scene is loaded.
    EXPECT_FLOAT_EQ(camera->m_fPanDirection, -1.0f);
    EXPECT_EQ(camera->m_eState, CS_TURNING);
    // The link made by the monitor: the camera ends up with the ref of the desk.
    EXPECT_EQ(camera->m_rMonitor, Ref("Post\\Desk"));

    auto* zone = RoutineOn<ZSecurityZone>("Post\\Vault", "SecurityZone");
    auto* control = RoutineOn<ZZoneControl>("Post\\Control", "ZoneControl");
    auto* detector = RoutineOn<CMetalDetector>("Post\\Arch", "MetalDetector");
    ASSERT_TRUE(zone && control && detector);
    EXPECT_EQ(zone->m_Zone.m_lBits, uint32_t(eZone3A));
    EXPECT_TRUE(zone->m_bReportLeave);
    EXPECT_EQ(control->m_Zone.m_lBits, uint32_t(eZone2));
    // The control lists its rooms by ref, here the Post group that also holds the control itself.
    EXPECT_TRUE(control->m_Rooms.Exists(Ref("Post")));
    EXPECT_TRUE(detector->m_AlarmTargets.Exists(Ref("Post\\Desk")));
}

}  // namespace
