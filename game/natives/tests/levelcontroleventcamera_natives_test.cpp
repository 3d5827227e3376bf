// The level control's event-camera rows through their adapters, against the event camera's own
// stack: the free shot takes its kind, subject, second geom and side as given; the look-at shot
// is of kind 7 with its target as the second geom (the target comes first in the call); the
// camera-bone shot of kind 5 wants a body with links; a shot ends by its number.
#include "engine/actors/lnkwhands.h"
#include "game/natives/silevelcontrol.h"
#include "game/player/cameras/tests/tk3cameratestsupport.h"
#include "game/player/cameras/tk3eventcamera.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using EventCameraRows = kvntest::TK3CameraTest;
using EventCam = ZTK3CameraEventCameraClass;

TEST_F(EventCameraRows, EachRowPushesItsShotAndTheLastEndsIt)
{
    EventCam::StaticReset();
    m_pSys->m_fDeltaFrameTime = 1.0f / 60.0f;
    m_Game.m_LevelLinking.SetCurrentLevel("M01");
    ZGEOM* subject = m_pRoot->CreateGeom("subject", kvntest::STestGeom::kClass, false);
    ZGEOM* target = m_pRoot->CreateGeom("target", kvntest::STestGeom::kClass, false);
    ZGEOM* body = m_pRoot->CreateGeom("body", ZLNKWHANDS::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(subject && target && body);
    const uint32_t s = uint32_t(subject->GetRef()), t = uint32_t(target->GetRef()), b = uint32_t(body->GetRef());

    struct SShot {
        const char* row;
        int id;
        int type;
        unsigned long geom, geom2;
        int view;
    };
    const SShot shots[] = {
        {"free", ScriptAdapter_Silevelcontrol__Starteventcamera(s, EventCam::kEventTopView, t, 2),
         EventCam::kEventTopView, s, t, 2},
        {"look at", ScriptAdapter_Silevelcontrol__Starteventcameralookatgeom(t, s, 1), 7, s, t, 1},
        {"camera bone", ScriptAdapter_Silevelcontrol__Starteventcamerawithcameraboneanim(b, 12, 2), 5, b, 0, 2},
    };
    ASSERT_EQ(EventCam::Count(), 3);
    for (const SShot& shot : shots) {
        SCOPED_TRACE(shot.row);
        ASSERT_NE(shot.id, 0);
        const EventCamera::SCameraEvent* event = EventCam::Find(shot.id);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->m_eType, shot.type);
        EXPECT_EQ(static_cast<unsigned long>(event->m_rGeom), shot.geom);
        EXPECT_EQ(static_cast<unsigned long>(event->m_rGeom2), shot.geom2);
        EXPECT_EQ(event->m_eViewPosition, shot.view);
        EXPECT_EQ(event->m_iBoneId, EventCam::kNoBone) << "no running animation to ride";
    }
    EXPECT_EQ(ScriptAdapter_Silevelcontrol__Starteventcamerawithcameraboneanim(s, 12, 2), 0) << "no links";
    EXPECT_EQ(EventCam::Count(), 3);

    ScriptAdapter_Silevelcontrol__Endeventcamera(0);
    EXPECT_EQ(EventCam::Count(), 3) << "0 ends nothing";
    ScriptAdapter_Silevelcontrol__Endeventcamera(shots[1].id);
    EXPECT_EQ(EventCam::Count(), 2);
    EXPECT_EQ(EventCam::Find(shots[1].id), nullptr);
    EXPECT_NE(EventCam::Find(shots[0].id), nullptr);
    EventCam::StaticReset();
}

}  // namespace
