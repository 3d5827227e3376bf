/*
 * Flickers a lamp in lit and dark phases of random length. FrameUpdate counts the current phase
 * down, flips m_bLit and calls Toggle, which hands the new state to the geom's lamp routine,
 * failing that to the two geom lists, and failing those to the geom itself, then plays the sound.
 * The lamp is looked up afresh through Lamp() before each use, because the stored pointer may have
 * gone stale. An unlimited flicker starts in Init, while a limited one waits for SetActive(true),
 * which restarts its clock.
 */
#include "game/objects/lightflicker.h"

#include "engine/foundation/sysinterface.h"
#include "engine/objects/soundobject.h"
#include "engine/objects/zenvlight.h"
#include "engine/objects/zlight.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/zgroup.h"
#include "engine/sound/dllsound.h"
#include "game/objects/affectedbylightswitch.h"

#include <cstdlib>

namespace {

const ZRoutineRegistration<ZLightFlicker> s_FlickerRegistration("ZGEOM_LightFlicker", "LightFlicker", "ZGEOM", 0);

using RTP::kMember;
using F = ZLightFlicker;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

// In list order, linked from the last: the level data, then the saved phase.
const RTP::ZPropertyBase s_FlElapsed = {nullptr, nullptr, kSave, kMember<&F::m_fElapsed>};
const RTP::ZPropertyBase s_FlCountdown = {&s_FlElapsed, nullptr, kSave, kMember<&F::m_fCountdown>};
const RTP::ZPropertyBase s_FlLit = {&s_FlCountdown, nullptr, kSave, kMember<&F::m_bLit>};
const RTP::ZPropertyBase s_FlLimit = {&s_FlLit, nullptr, kScene, kMember<&F::m_nTimeLimit>};
const RTP::ZPropertyBase s_FlMaxOff = {&s_FlLimit, nullptr, kScene, kMember<&F::m_fMaxOffTime>};
const RTP::ZPropertyBase s_FlMaxOn = {&s_FlMaxOff, nullptr, kScene, kMember<&F::m_fMaxOnTime>};
const RTP::ZPropertyBase s_FlInverse = {&s_FlMaxOn, nullptr, kScene, kMember<&F::m_InverseGeoms>};
const RTP::ZPropertyBase s_FlGeoms = {&s_FlInverse, nullptr, kScene, kMember<&F::m_FlickerGeoms>};
const RTP::ZPropertyBase s_FlSound = {&s_FlGeoms, nullptr, kScene, kMember<&F::m_rFlickerSound>};

float FrameStep()
{
    // Without a system interface the step is zero, so a running phase does not get shorter.
    return g_pSysInterface ? g_pSysInterface->m_fActualTimeDelta : 0.0f;
}

// The sound's directional attenuation byte: 196, that is -60 dB outside its cone.
constexpr uint8_t kSoundConeAttenuation = 196;

// x axis (1, 0, 0), y axis (0, 0, 1), z axis (0, -1, 0), rows stored z, y, x.
const float kSoundOrientation[9] = {0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f};

}  // namespace

const RTP::ZPropertyInfo ZLightFlicker::Info = {&s_FlSound, &ZBaseConRout::Info, "ZLightFlicker"};

void ZLightFlicker::Init()
{
    Lamp();
    if (m_nTimeLimit == 0)
        ActivateFrameUpdate(false);
}

ZAffectedByLightSwitch* ZLightFlicker::Lamp()
{
    ZEventBase* lamp = m_pGeom ? m_pGeom->FindEvent("AffectedByLightSwitch") : nullptr;
    m_pAffected = static_cast<ZAffectedByLightSwitch*>(lamp);
    return m_pAffected;
}

void ZLightFlicker::FrameUpdate()
{
    // Returning before the timers keeps both as they are while the lamp is switched off, so the
    // flicker later goes on in mid-phase.
    if (ZAffectedByLightSwitch* lamp = Lamp(); lamp && !lamp->m_bSwitchedOn)
        return;
    const float step = FrameStep();
    if (m_nTimeLimit != 0) {
        // The limit ends the flicker only in a lit phase, so the lamp is not left dark. With a
        // limit of 5, a dark phase still running at 5.2 seconds plays out, flips to lit, and the
        // next update stops. The initial m_fElapsed is beyond any limit a byte can hold.
        if (m_fElapsed > float(m_nTimeLimit) && m_bLit) {
            DeactivateFrameUpdate();
            return;
        }
        m_fElapsed += step;
    }
    if (m_fCountdown > 0.0f) {
        m_fCountdown -= step;
        if (m_fCountdown > 0.0f)
            return;
    }
    m_bLit = !m_bLit;
    Toggle();
    const float longest = m_bLit ? m_fMaxOnTime : m_fMaxOffTime;
    // The draw is 0 to 100 percent of the longest time for the phase just entered: a maximum of
    // 0.8 and a draw of 25 give 0.2 seconds. A draw of 0 makes the phase last until the next
    // update.
    m_fCountdown = longest * float(std::rand() % 101) * 0.01f;
}

void ZLightFlicker::SetActive(bool on)
{
    if (!on || m_fMaxOffTime == 0.0f) {
        DeactivateFrameUpdate();
        return;
    }
    if (m_nTimeLimit != 0 && g_pSysInterface && g_pSysInterface->m_lFrameCount < kStartFrames)
        return;
    // Only the elapsed time restarts; the phase and its countdown carry on from where they stood.
    m_fElapsed = 0.0f;
    ActivateFrameUpdate(false);
}

void ZLightFlicker::Toggle()
{
    if (ZAffectedByLightSwitch* lamp = Lamp()) {
        lamp->SetActiveAll(m_bLit);
    } else if (m_FlickerGeoms.Count() > 0 || m_InverseGeoms.Count() > 0) {
        for (int i = 0; i < m_FlickerGeoms.Count(); ++i)
            SetActive(ZGEOM::RefToPtr(m_FlickerGeoms.GetRefNr(i)), m_bLit);
        for (int i = 0; i < m_InverseGeoms.Count(); ++i)
            SetActive(ZGEOM::RefToPtr(m_InverseGeoms.GetRefNr(i)), !m_bLit);
    } else {
        SetActive(m_pGeom, m_bLit);
    }
    PlaySound();
}

void ZLightFlicker::SetActive(ZGEOM* geom, bool lit)
{
    if (!geom)
        return;
    // An environment is a light too; it is told by its colour, active or not.
    if (geom->IsA<ZENVIRONMENT>()) {
        static_cast<ZENVIRONMENT*>(geom)->ToggleColor(lit);
        return;
    }
    if (geom->m_pBaseGeom->GetControl() & ZBaseGeom::kControlInactive)
        return;
    if (geom->IsA<ZLIGHT>())
        static_cast<ZLIGHT*>(geom)->SetMultiplier(lit ? 1.0f : 0.0f);
    else
        geom->Hide(!lit);
}

void ZLightFlicker::PlaySound()
{
    // The sound is added to the parent group, so a geom whose parent is not a group stays silent.
    ZGEOM* parent = m_pGeom ? m_pGeom->ParentGroup() : nullptr;
    if (m_rFlickerSound == 0 || !parent || !parent->IsA<ZGROUP>())
        return;
    float pos[3];
    m_pGeom->GetPos(pos);
    const unsigned ref = static_cast<ZGROUP*>(parent)->AddSound3d(kSoundOrientation, pos, int(m_rFlickerSound), 0, 0, 0);
    ZDllSound* module = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    ZSoundObject* sound = module && ref ? module->SRefToPtr(ref) : nullptr;
    if (!sound)
        return;
    sound->m_fConeInside = 120.0f;
    sound->m_fConeOutside = 170.0f;
    sound->m_fConeValue = 0.0f;
    // The field is signed, so 196 is stored as 196 - 256 = -60.
    sound->m_cDefParam = static_cast<int8_t>(kSoundConeAttenuation);
}
