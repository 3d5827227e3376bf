// Saved records of the security objects: a frisk point, a cloth bundle, a camera and the disguise
// tracker read back what they saved; a suitcase whose item is gone is dropped; a stream cut
// anywhere leaves every count within its table and the objects usable.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/scene/messageresolver.h"
#include "game/actors/actorclassids.h"
#include "game/actors/tests/tk3actortestsupport.h"
#include "game/actors/tk3tkas.h"
#include "game/objects/clothbundle.h"
#include "game/objects/clothtracker.h"
#include "game/objects/friskbox.h"
#include "game/objects/objectclassids.h"
#include "game/objects/securitycamera.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Saves objects of the security set into a string and loads them back, into a second object or the
// same one. Save() and Load() use the same record name, and because the record is a plain string,
// a test can cut it short with substr() to imitate a damaged stream.
class SecuritySave : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        ASSERT_NE(Player(), nullptr);
    }
    void TearDown() override
    {
        TK3ActorTest::TearDown();
        ZMessageResolver::GetResolvers()->ClearAll();
    }
    static std::string Save(ZSerializable& object) { return kvntest::SaveRecord("Object", object); }
    static void Load(const std::string& bytes, ZSerializable& object) { kvntest::LoadRecord("Object", bytes, object); }
    ZFriskBox* Box(const char* name)
    {
        return static_cast<ZFriskBox*>(m_pRoot->CreateGeom(name, ObjectClassIds::kFriskBox, false));
    }
};

TEST_F(SecuritySave, AFriskPointReadsBackItsStateAndDropsSuitcasesThatAreGone)
{
    ZFriskBox* box = Box("Gate");
    // The top bit goes in beside the three named flags, so that the comparison after loading
    // covers the whole 16-bit word.
    box->m_lVars = uint16_t(ZFriskBox::kEnabled | ZFriskBox::kFromFront | ZFriskBox::kSuitcaseChecked | 0x8000);
    box->m_vSize[0] = 120.0f;
    box->m_Guards.Add(Player()->GetRef());
    ZGEOM* kept = Object(m_pRoot, "Kept");
    ZGEOM* lost = Object(m_pRoot, "Lost");
    // The suitcase that will vanish is added first, so the kept one has to move up to index 0 when
    // the record is read.
    box->AddSuitcase(lost->GetRef());
    box->SetSuitcasePlaced(kept->GetRef());
    // An unknown key gets a new row; the two keys used here make the two entries counted after
    // loading.
    REF* entry = box->AccessEntry(0x1234);
    entry[1] = 3;
    box->AccessEntry(0x5678)[2] = 1;
    const std::string bytes = Save(*box);
    // Deleted only after saving: the bytes still name the suitcase, and it is the load that has to
    // find it gone.
    lost->Delete();

    ZFriskBox* copy = Box("Copy");
    Load(bytes, *copy);
    EXPECT_EQ(copy->m_lVars, box->m_lVars);
    EXPECT_FLOAT_EQ(copy->m_vSize[0], 120.0f);
    // The outer half size is never set by this test. Loading derives it from the size with a
    // margin of 50, so 120 gives 170.
    EXPECT_FLOAT_EQ(copy->m_vOuterHalf[0], 120.0f + 50.0f);
    EXPECT_TRUE(copy->m_Guards.Exists(Player()->GetRef()));
    ASSERT_EQ(copy->m_ConfiscatedSuitcases.m_iCount, 1);
    EXPECT_EQ(copy->m_ConfiscatedSuitcases.m_aItems[0].rSuitcase, kept->GetRef());
    EXPECT_TRUE(copy->m_ConfiscatedSuitcases.m_aItems[0].bPlaced);
    // Counted before AccessEntry() is called on the copy, because that call would add a missing
    // row and hide the loss.
    ASSERT_EQ(copy->m_AccessList.Count(), 2);
    EXPECT_EQ(copy->AccessEntry(0x1234)[1], 3u);
    EXPECT_EQ(copy->AccessEntry(0x5678)[2], 1u);

    // Cut anywhere, the stream leaves every table within its bounds.
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        ZFriskBox* partial = Box("Partial");
        Load(bytes.substr(0, cut), *partial);
        EXPECT_LE(partial->m_ConfiscatedSuitcases.m_iCount, ZFriskBox::kSuitcases);
        EXPECT_LE(partial->m_AccessList.Count(), 2);
        // Runs an update on the half-loaded box, since counts within bounds are of little use if
        // the object cannot go on working.
        partial->ClassFrameUpdate();
        partial->Delete();
    }
}

TEST_F(SecuritySave, ABundleACameraAndTheTrackerReadBackWhatTheySaved)
{
    auto* bundle = static_cast<ZTK3ClothBundle*>(m_pRoot->CreateGeom("Bundle", ObjectClassIds::kClothBundle, false));
    const SAccessoryGeom accessories[3] = {{0x11, 4}, {0x22, 5}, {0, 0}};
    bundle->SetAccessoryGeoms(accessories);
    bundle->m_nAccessoryGeoms = 2;
    bundle->m_bClothFlag = true;
    // The references in this bundle are plain numbers with no object behind them; they must come
    // back unchanged.
    bundle->m_rElevator = 0x33;
    auto* copy = static_cast<ZTK3ClothBundle*>(m_pRoot->CreateGeom("Copy", ObjectClassIds::kClothBundle, false));
    Load(Save(*bundle), *copy);
    EXPECT_EQ(copy->m_AccessoryGeoms[1].rGeom, 0x22u);
    EXPECT_EQ(copy->m_AccessoryGeoms[1].iBoneId, 5u);
    EXPECT_EQ(copy->m_nAccessoryGeoms, 2);
    EXPECT_TRUE(copy->m_bClothFlag);
    EXPECT_EQ(copy->m_rElevator, 0x33u);
    // More accessories than the three records hold: three are kept.
    bundle->m_nAccessoryGeoms = 7;
    Load(Save(*bundle), *copy);
    // The saved count of 7 is cut to the size of the table; taken as it is, it would lead readers
    // past the third record.
    EXPECT_EQ(copy->m_nAccessoryGeoms, 3);

    // A tilted camera keeps its sweep's base through a load: its head comes back turned and
    // tilted already.
    ZGEOM* tilted = Object(m_pRoot, "Tilted");
    auto* tilting = static_cast<ZSecurityCamera*>(tilted->AddEvent("SecurityCamera"));
    tilting->m_rCameraHead = tilted->GetRef();
    tilting->m_fTilt = 0.4f;
    tilting->Init2();
    float base[9];
    for (int k = 0; k < 9; ++k)
        base[k] = tilting->m_mBase[k];
    // Puts the head where a running camera would have left it, already tilted, before the record
    // is saved and loaded.
    tilted->SetMatSimple(base);
    // Loaded twice because an error here would add up: if the tilt of 0.4 were applied again to
    // the tilted head, the base would move with each load.
    for (int load = 0; load < 2; ++load) {
        Load(Save(*tilting), *tilting);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(tilting->m_mBase[k], base[k], 1e-5f) << load << " " << k;
    }

    ZGEOM* head = Object(m_pRoot, "Head");
    auto* camera = static_cast<ZSecurityCamera*>(head->AddEvent("SecurityCamera"));
    kvntest::STraceActor* body = Actor<kvntest::STraceActor>("body");
    body->m_ActorState = ZActor::ACTORSTATE_DEAD;
    // Placed before it is registered, because registering stores the position. The negative
    // coordinate checks that the sign survives in the stored whole numbers.
    Place(body, 300.0f, 0.0f, -40.0f);
    camera->RegisterDeadBody(body->GetRef());
    camera->m_eState = CS_WAIT;
    camera->m_fLastPipTime = 77.0f;
    const std::string bytes = Save(*camera);
    auto* other = static_cast<ZSecurityCamera*>(Object(m_pRoot, "Other")->AddEvent("SecurityCamera"));
    Load(bytes, *other);
    EXPECT_EQ(other->m_eState, CS_WAIT);
    EXPECT_FLOAT_EQ(other->m_fLastPipTime, 77.0f);
    ASSERT_EQ(other->m_nBodies, 1u);
    // The body comes back as a pointer to the same actor, although the record was loaded into a
    // camera on another geom.
    EXPECT_EQ(other->m_aBodies[0].pBody, body);
    EXPECT_EQ(other->m_aBodies[0].oldPos[0], 300);
    EXPECT_EQ(other->m_aBodies[0].oldPos[2], -40);
    for (size_t cut = 0; cut < bytes.size(); cut += 2) {
        auto* partial = static_cast<ZSecurityCamera*>(Object(m_pRoot, "Partial")->AddEvent("SecurityCamera"));
        Load(bytes.substr(0, cut), *partial);
        EXPECT_LE(partial->m_nBodies, unsigned(ZSecurityCamera::kBodies));
        // The count may equal the table size, but the next slot is an index to write to and so
        // must stay below it.
        EXPECT_LT(partial->m_iNextBody, unsigned(ZSecurityCamera::kBodies));
        // Each cut gets a geom of its own, removed here so that they do not pile up in the scene.
        partial->m_pGeom->Delete();
    }

    auto* disguise = m_pRoot->CreateGeom("Waiter", ActorClassIds::kTK3TkAs, false);
    Player()->m_pCurrentOutfit = disguise;
    auto* tracker = static_cast<ZClothTracker*>(Player()->AddEvent("ClothTracker"));
    tracker->Start_InvestigateTesker(body->GetRef());
    tracker->m_fUpdateTimer = 0.05f;
    tracker->m_fSeeThroughSpeed = 1.5f;
    ASSERT_EQ(tracker->m_Inspectors.Count(), 1u);
    const std::string saved = Save(*tracker);
    // Loaded into the tracker that was saved, which still has an inspector: loading must empty the
    // inspector and cloth lists, not add to them, while the timer and speed return as saved.
    Load(saved, *tracker);
    EXPECT_EQ(tracker->m_Inspectors.Count(), 0u);
    EXPECT_EQ(tracker->m_ClothInfos.Count(), 0u);
    EXPECT_FLOAT_EQ(tracker->m_fUpdateTimer, 0.05f);
    EXPECT_FLOAT_EQ(tracker->m_fSeeThroughSpeed, 1.5f);
    // With the cloth list empty no entry can be current, so the index is -1.
    EXPECT_EQ(tracker->m_iCurrentCloth, -1);
}

}  // namespace
