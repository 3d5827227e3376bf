// The small standard routines: spin, named scene values, bone attachment, camera fog, the
// teleport list and the texture scroller.
#include "engine/actors/lnkobj.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/events/stdrouts.h"
#include "engine/events/teleportlist.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/zattachgeomtobone.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/objects/zpicobj.h"
#include "engine/scene/basegeom.h"

#include <cmath>

using namespace kvntest;

namespace {

// A picture whose colour at any point is the one the test sets.
class STestPicture : public ZPICOBJ {
public:
    using ZPICOBJ::ZPICOBJ;
    KVN_GEOM_CLASS_IDENTITY()
    int ReadGlobalPixel(const float* point, int*) override
    {
        // The point is kept so that a test can see where the caller sampled; the colour returned
        // does not depend on it.
        for (int i = 0; i < 3; ++i)
            m_vLastPoint[i] = point[i];
        return static_cast<int>(m_lColour);
    }
    uint32_t m_lColour = 0;
    float m_vLastPoint[3] = {};
    static constexpr unsigned kClass = 0x2007D3;
};

}  // namespace

KVN_GEOM_CLASS_DEFINE(STestPicture, STestPicture::kClass, "ZPICOBJ")

namespace {

// Registered during static initialisation, so the class is known before a test asks CreateGeom for
// it.
const bool s_bPictureRegistered = ZRegisterGeomClass<STestPicture>();

class EventsStdRouts : public EventsTest {
protected:
    int Value(const char* name)
    {
        // A value that is missing fails here under its name, and the caller then compares against
        // -1.
        int value = -1;
        EXPECT_NE(m_pDb->GetSceneCom()->GetVal(name, &value), 0) << name;
        return value;
    }
    float FloatValue(const char* name)
    {
        float value = -1.0f;
        EXPECT_NE(m_pDb->GetSceneCom()->GetVal(name, &value), 0) << name;
        return value;
    }
};

TEST_F(EventsStdRouts, ASpinStaysOrthonormalOverALongRun)
{
    STestGeom* geom = Object(m_pRoot, "Fan");
    float tilted[9];
    // The axis (1, 2, 0.5) is divided by its length, the root of 5.25, because the rotation needs
    // a unit axis. The tilt starts the spin from a matrix that is not lined up with the world
    // axes.
    const float axisLength = std::sqrt(1.0f + 4.0f + 0.25f);
    mrotaxis(30.0f, 1.0f / axisLength, 2.0f / axisLength, 0.5f / axisLength, tilted);
    geom->m_pBaseGeom->SetMat(tilted);
    ZSpin* spin = Add<ZSpin>(geom, "Spin", [](ZSpin& s) {
        s.m_vSpin[0] = 0.7f;
        s.m_vSpin[1] = 3.0f;
        s.m_vSpin[2] = -1.1f;
    });
    ASSERT_NE(spin, nullptr);
    EXPECT_FALSE(Updating(spin));   // waits for the camera
    EXPECT_TRUE(geom->WantCameraMsg());
    // The camera message is handed over directly; it is what puts the spin into the frame updates.
    spin->Command(2054, nullptr);
    EXPECT_TRUE(Updating(spin));
    // The second argument is the frame time. The 100000 steps below make about 1667 seconds of
    // spinning, long enough for rounding errors to pile up if the matrix were not kept in shape.
    At(0, 1.0f / 60.0f);
    for (int i = 0; i < 100000; ++i)
        spin->FrameUpdate();
    float m[9];
    geom->m_pBaseGeom->GetMat(m);
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            // The dot product of rows a and b must be 1 for a row with itself and 0 for two
            // different rows, which is what makes the matrix orthonormal.
            const float dot = m[3 * a] * m[3 * b] + m[3 * a + 1] * m[3 * b + 1] + m[3 * a + 2] * m[3 * b + 2];
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-5) << a << b;
        }
    }
    // Each row stays close to its circle about the axis (the rebuild from two rows lets them
    // wander by about 1e-3 over this run).
    for (int row = 0; row < 3; ++row) {
        const float* r = m + 3 * row;
        // Turning about an axis leaves a row's component along that axis unchanged, so it is
        // compared with the value the spin keeps in m_afComponent for that row.
        EXPECT_NEAR(r[0] * spin->m_vAxis[0] + r[1] * spin->m_vAxis[1] + r[2] * spin->m_vAxis[2],
                    spin->m_afComponent[row], 5e-3)
            << row;
    }
}

TEST_F(EventsStdRouts, SpinStartAndStopMessages)
{
    STestGeom* geom = Object(m_pRoot, "Fan");
    ZSpin* spin = Add<ZSpin>(geom, "Spin", [](ZSpin& s) { s.m_vSpin[1] = 1.0f; });
    ASSERT_NE(spin, nullptr);
    const unsigned short start = Msg("MSG_StartAnimation"), stop = Msg("MSG_StopAnimation");
    At(100);
    spin->Command(start, nullptr);
    EXPECT_TRUE(spin->m_bStarted && spin->m_bStarting);
    EXPECT_FALSE(Updating(spin));   // only with control flag 0x1000
    At(5000);
    spin->Command(start, nullptr);   // started before: nothing
    // The stamp still holds tick 100 although the clock stands at 5000, so the second start did
    // not begin the run-up again.
    EXPECT_EQ(spin->m_tStamp.secs, 100);
    // At 5000 the start lies 4900 ticks back, so this single update ends the starting phase.
    spin->FrameUpdate();
    EXPECT_FALSE(spin->m_bStarting);
    spin->Command(stop, nullptr);
    EXPECT_TRUE(spin->m_bStopping);
    EXPECT_FALSE(spin->m_bStarted);
    // The stop was given at tick 5000 while the spin was not updating; this message makes it
    // update so that the stopping phase can run out.
    spin->Command(2054, nullptr);
    At(5000 + 2048);
    spin->FrameUpdate();
    EXPECT_TRUE(Updating(spin));   // not yet past 2 s
    // The limit is strict: 2048 ticks after the stop the spin still updates, and at 2049 it leaves
    // the updates.
    At(5000 + 2049);
    spin->FrameUpdate();
    EXPECT_FALSE(Updating(spin));
    // With this flag on the object the start message alone turns updating on, unlike the first
    // start above.
    geom->m_pBaseGeom->m_lControl |= 0x1000;
    spin->Command(start, nullptr);
    EXPECT_TRUE(Updating(spin));
}

TEST_F(EventsStdRouts, DefinesAndSceneValueNames)
{
    ZGROUP* group = Group(m_pRoot, "Hall");
    STestGeom* named = Object(group, "Lamp");
    // Add returns null for an event that is gone once it has been set up. The work is done by
    // then, so the result is checked through the scene value.
    EXPECT_EQ(Add<ZSetZDefine>(named, "ZSetZDefine"), nullptr);   // removes itself
    EXPECT_EQ(Value("Lamp"), static_cast<int>(named->GetRef()));
    EXPECT_EQ(Add<ZSetZDefine>(named, "ZSetZDefine", [](ZSetZDefine& d) {
                  // The reference stored is now that of the group holding the object, under the
                  // name given here instead of the object's own.
                  d.m_bUseParent = true;
                  d.m_sName = "HallRef";
              }),
              nullptr);
    EXPECT_EQ(Value("HallRef"), static_cast<int>(group->GetRef()));
    // An object without a name still gets its value, under the fixed NONAME entry.
    STestGeom* nameless = Object(group, nullptr);
    EXPECT_EQ(Add<ZSetZDefine>(nameless, "ZSetZDefine", [](ZSetZDefine& d) { d.m_sName = ""; }), nullptr);
    EXPECT_EQ(Value("<NONAME>"), static_cast<int>(nameless->GetRef()));

    EXPECT_EQ(Add<CRegisterSceneValName>(named, "RegisterSceneValName",
                                         [](CRegisterSceneValName& r) { r.SetName(ZRTString("LampToo")); }),
              nullptr);
    EXPECT_EQ(Value("LampToo"), static_cast<int>(named->GetRef()));
}

TEST_F(EventsStdRouts, BoneAttachmentNeedsALinkObject)
{
    STestGeom* hat = Object(m_pRoot, "Hat");
    STestGeom* plain = Object(m_pRoot, "Plain");
    const REF hatRef = hat->GetRef();
    // The plain object is no ZLNKOBJ and has no bones to attach to, so the event does not stay.
    EXPECT_EQ(Add<ZAttachGeomToBone>(plain, "AttachGeomToBone", [&](ZAttachGeomToBone& a) { a.m_rGeom = hatRef; }),
              nullptr);

    auto* body = static_cast<ZLNKOBJ*>(m_pRoot->CreateGeom("Body", ZLNKOBJ::m_OldClassInfo.m_lKey, false));
    ASSERT_NE(body, nullptr);
    // Made only when the body has none yet, since the attachment count is read from it below.
    if (!body->m_pBoneModify)
        body->m_pBoneModify = new ZBoneModifyBase(8);   // the carried records are kept there
    const ZBoneModifyBase* carrier = body->m_pBoneModify;
    // A link object is not enough: with no geom to attach, the event goes as well.
    EXPECT_EQ(Add<ZAttachGeomToBone>(body, "AttachGeomToBone", [](ZAttachGeomToBone& a) { a.m_rGeom = 0; }), nullptr);
    auto* attach = Add<ZAttachGeomToBone>(body, "AttachGeomToBone", [&](ZAttachGeomToBone& a) {
        a.m_rGeom = hatRef;
        a.m_eBone = 7;   // HEAD
        a.m_bOwnerDraw = true;
    });
    ASSERT_NE(attach, nullptr);
    EXPECT_TRUE(Updating(attach));
    // The attachment is made in the first update rather than at creation, and the event then stops
    // updating.
    attach->FrameUpdate();
    EXPECT_FALSE(Updating(attach));
    EXPECT_TRUE(attach->m_bAttached);
    ASSERT_EQ(carrier->m_iAttachments, 1);
    EXPECT_EQ(body->GetAttachedBaseGeomBoneId(hat->m_pBaseGeom), 7u);
    EXPECT_TRUE(hat->m_pBaseGeom->m_lControl & ZBaseGeom::kControlOwnerDraw);
    attach->Command(Msg("AttachToBone"), nullptr);   // attached: no second entry
    EXPECT_EQ(carrier->m_iAttachments, 1);
    // Detaching clears the flag and also takes the entry out of the body's records, so the count
    // returns to 0.
    attach->Command(Msg("DetachFromBone"), nullptr);
    EXPECT_FALSE(attach->m_bAttached);
    EXPECT_EQ(carrier->m_iAttachments, 0);
}

TEST_F(EventsStdRouts, CameraFogReadsRedAndBlueOfThePicture)
{
    auto* picture = static_cast<STestPicture*>(m_pRoot->CreateGeom("Fog", STestPicture::kClass, false));
    STestGeom* target = Object(m_pRoot, "Eye");
    const float at[3] = {4, 5, 6};
    target->m_pBaseGeom->SetPos(at);
    const REF targetRef = target->GetRef();
    auto* fog = Add<CCameraFog>(picture, "CameraFog", [&](CCameraFog& f) { f.m_rTarget = targetRef; });
    ASSERT_NE(fog, nullptr);
    const struct {
        uint32_t colour;
        // Red divided by 255 gives the begin value and blue the full value. In 0xFF80FF40 red is
        // 0x80 = 128 and blue 0x40 = 64, while the full green and the top byte must have no
        // effect; the last case checks green alone.
        float begin, full;
    } cases[] = {{0x00FF0000u, 1.0f, 0.0f}, {0x000000FFu, 0.0f, 1.0f}, {0xFF80FF40u, 128 / 255.0f, 64 / 255.0f},
                 {0x0000FF00u, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        picture->m_lColour = c.colour;
        fog->FrameUpdate();
        EXPECT_FLOAT_EQ(FloatValue("CameraFogBegin"), c.begin) << std::hex << c.colour;
        EXPECT_FLOAT_EQ(FloatValue("CameraFogFull"), c.full) << std::hex << c.colour;
    }
    // The picture was sampled at the target's position, not at its own.
    EXPECT_EQ(picture->m_vLastPoint[0], 4.0f);
    EXPECT_EQ(picture->m_vLastPoint[2], 6.0f);
}

TEST_F(EventsStdRouts, TeleportListAndScrollTexture)
{
    auto* list = Add<CTelePortList>(Group(m_pRoot, "Points"), "TeleportList", [](CTelePortList& t) { t.m_iCurrent = 3; });
    ASSERT_NE(list, nullptr);
    // The 3 set beforehand is gone: the list puts its current entry back to 0 when it is set up.
    EXPECT_EQ(list->m_iCurrent, 0);
    // The scene value holds the reference of the event itself, not that of the group it sits on.
    EXPECT_EQ(Value("rTeleportList"), static_cast<int>(list->m_rEvent));
    // On this plain test object the scroller does not stay, so Add returns null.
    EXPECT_EQ(Add<ZScrollTexture>(Object(m_pRoot, "Belt"), "ScrollTexture"), nullptr);
}

}  // namespace
