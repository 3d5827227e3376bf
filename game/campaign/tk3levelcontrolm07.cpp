/*
 * Ends the mission once five named targets are dead. CharacterKilled matches the victim's parent
 * name against a table and sets one flag per target, then raises m_bAllTargetsDead when the five
 * flags stand. FrameUpdate polls that result and calls MissionCompleted a single time. Init clears
 * the flags, so it has to run before the first kill is reported.
 */
#include "game/campaign/tk3levelcontrolm07.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/geomproperty.h"
#include "game/campaign/tk3levelcontrolmissionutil.h"
#include "game/campaign/tk3levelcontrolregistry.h"

#include <SDL3/SDL_stdinc.h>

namespace {

using M07 = ZTK3LevelControlM07;
constexpr unsigned kM07Scene = RTP::kSceneStream;

const ZLevelControlRegistration<ZTK3LevelControlM07> s_M07Registration("ZBoxPrimitive_LevelControlM07", "LevelControlM07");

void GetM07SoundSet(M07& c, uint32_t& v) { v = c.m_SoundOwner.m_lSet; }
void SetM07SoundSet(M07& c, const uint32_t& v) { c.m_SoundOwner.m_lSet = v; }

// Each property links to the one above it, so the chain is walked from s_M07Start, the head handed
// to Info, down to this end.
const RTP::ZPropertyBase s_M07Splash = {nullptr, nullptr, kM07Scene, RTP::kMember<&M07::m_rWaterSplashParticleSystem>};
const RTP::ZPropertyBase s_M07Boxes = {&s_M07Splash, nullptr, kM07Scene, RTP::kMember<&M07::m_ContainerAllowedBoxes>};
const RTP::ZPropertyBase s_M07Device = {&s_M07Boxes, nullptr, kM07Scene, RTP::kMember<&M07::m_rSecurityDeviceTemplate>};
const RTP::ZPropertyBase s_M07Sounds = {&s_M07Device, nullptr, kM07Scene, RTP::kAccessor<&GetM07SoundSet, &SetM07SoundSet>};
const RTP::ZPropertyBase s_M07Extra = {&s_M07Sounds, nullptr, kM07Scene, RTP::kMember<&M07::m_ExtraItems>};
const RTP::ZPropertyBase s_M07Start = {&s_M07Extra, nullptr, kM07Scene, RTP::kMember<&M07::m_StartItems>};

}  // namespace

const RTP::ZPropertyInfo ZTK3LevelControlM07::Info = {&s_M07Start, &ZTK3LevelControl::Info, "ZTK3LevelControlM07"};

void ZTK3LevelControlM07::Init()
{
    ZTK3LevelControl::Init();
    LevelMission::EnterLevel("M07");
    m_bNegotiatorDead = m_bCrabGangBossDead = m_bPilotDead = m_bMessengerDead = m_bGamblerDead = false;
    m_bAllTargetsDead = m_bCompletionStarted = false;
}

void ZTK3LevelControlM07::CharacterKilled(unsigned long actor)
{
    ZTK3LevelControl::CharacterKilled(actor);
    const char* group = LevelMission::ParentName(actor);
    const struct {
        const char* m_pName;
        bool* m_pFlag;
    } targets[] = {{"Gambler", &m_bGamblerDead},
                   {"Negotiator", &m_bNegotiatorDead},
                   {"CrabGangBoss", &m_bCrabGangBossDead},
                   {"Messenger", &m_bMessengerDead},
                   {"Pilot", &m_bPilotDead}};
    // A group name outside the table changes nothing, and a second death under the same name just
    // sets its flag again. Five deaths therefore complete the mission only if they cover five
    // different names.
    for (const auto& t : targets) {
        if (SDL_strcasecmp(group, t.m_pName) == 0) {
            *t.m_pFlag = true;
            break;
        }
    }
    if (m_bNegotiatorDead && m_bCrabGangBossDead && m_bGamblerDead && m_bMessengerDead && m_bPilotDead)
        m_bAllTargetsDead = true;
}

void ZTK3LevelControlM07::FrameUpdate()
{
    ZTK3LevelControl::FrameUpdate();
    if (m_bAllTargetsDead && !m_bCompletionStarted) {
        // Set before the call, so that a frame update reached from inside MissionCompleted cannot
        // start the completion twice.
        m_bCompletionStarted = true;
        MissionCompleted();
    }
}
