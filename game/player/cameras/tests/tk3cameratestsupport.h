// Camera tests: the player on the player tests' scene with the main camera object carrying the
// camera controller, raised as a scene raises it (so its behaviours exist), and a weapon whose
// template carries a scope for the scope mode.
#pragma once

#include "engine/events/tests/eventstestsupport.h"
#include "engine/objects/zcamera.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/gui/gui.h"
#include "game/player/cameras/tk3camera.h"
#include "game/player/cameras/tk3camera1stperson.h"
#include "game/player/cameras/tk3cameraconsole.h"
#include "game/player/cameras/tk3cameraobservation.h"
#include "game/player/items/tk3itemtemplateweapon.h"
#include "game/player/items/tk3itemweapon.h"
#include "game/player/items/tk3weaponscope.h"
#include "game/player/tests/teskertestsupport.h"

#include <optional>

namespace kvntest {

class TK3CameraTest : public TeskerTest {
protected:
    void SetUp() override
    {
        TeskerTest::SetUp();
        m_pHero = Hero();
        ASSERT_NE(m_pHero, nullptr);
        m_pEye = static_cast<ZCAMERA*>(m_pRoot->CreateGeom("Eye", ZCAMERA::kClass, false));
        ASSERT_NE(m_pEye, nullptr);
        m_pGui = &m_Gui.emplace();
        m_pCam = Raise();
        ASSERT_NE(m_pCam, nullptr);
    }
    void TearDown() override
    {
        m_Gui.reset();
        m_pGui = nullptr;
        TeskerTest::TearDown();
    }
    // A controller on the eye, raised through its stages.
    ZTK3Camera* Raise()
    {
        ZEventBase::m_DefaultStatus = 0;
        ZEventBase* made = m_pEye->AddEvent("ZCAMERA_TK3Camera");
        ZEventBase::m_DefaultStatus = 5;
        return made ? static_cast<ZTK3Camera*>(ZEventBase::DoInit(made)) : nullptr;
    }
    // A gun in the right hand whose template has a scope (its descriptor allowing `maxZoom`).
    ZTK3ItemWeapon* ScopedGun(int maxZoom = 2)
    {
        auto* t = static_cast<ZTK3ItemTemplateWeapon*>(
            m_pRoot->CreateGeom("Sniper_Test_01", ZTK3ItemTemplateWeapon::kClass, false));
        t->m_pBaseGeom->MakeInactive();
        t->DoInit();
        auto* scope = static_cast<ZTK3WeaponScope*>(t->AddEvent("ZTK3WeaponScope"));
        ZGEOM* overlay = m_pRoot->CreateGeom("ScopeOverlay", STestGeom::kClass, false);
        auto* descriptor = static_cast<ZTK3ScopeDescriptor*>(overlay->AddEvent("ZTK3ScopeDescriptor"));
        descriptor->m_fViewport2 = 1.0f;
        descriptor->m_fViewport3 = 1.0f;
        descriptor->m_lValue = maxZoom;
        scope->m_rScopeOverlay = overlay->GetRef();
        auto* gun = static_cast<ZTK3ItemWeapon*>(t->CreateItem(m_pRoot, 'ITEM', false, false));
        m_pHero->AttachRHandItem(gun->GetRef());
        return gun;
    }
    void Stack(std::initializer_list<int32_t> modes)
    {
        int i = 0;
        for (int32_t m : modes)
            m_pCam->m_eCameraModeStack[i++] = m;
        while (i < ZTK3Camera::kModes)
            m_pCam->m_eCameraModeStack[i++] = 0;
    }
    std::vector<int32_t> StackNow() const
    {
        return std::vector<int32_t>(m_pCam->m_eCameraModeStack, m_pCam->m_eCameraModeStack + ZTK3Camera::kModes);
    }
    // Log lines since the capture was last cleared that start with the text.
    int LogLines(const char* start) const
    {
        int n = 0;
        for (const auto& line : m_pCapture->m_Lines)
            n += line.second.rfind(start, 0) == 0 ? 1 : 0;
        return n;
    }
    // The game clock at `ticks` (1/1024 s), frames of `step` seconds.
    void At(int32_t ticks, float step = 1.0f / 30.0f)
    {
        m_pSys->SetTime(ticks);
        m_pSys->m_fDeltaFrameTime = step;
    }
    void Eye(float* mat, float* pos) const { m_pEye->GetRootTM(mat, pos); }

    ZTesker3* m_pHero = nullptr;
    ZCAMERA* m_pEye = nullptr;
    ZTK3Camera* m_pCam = nullptr;
    // A scene object lives in place, never on the heap.
    std::optional<ZGui> m_Gui;
    ZGui* m_pGui = nullptr;
};

}  // namespace kvntest
