// ZFireAlarm: its switches and bells found around it, ringing and stopping.
#include "game/objects/firealarm.h"

#include "engine/events/action.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zsndobj.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zgroup.h"
#include "game/actors/actorcommunication.h"
#include "game/player/tesker3level.h"

#include <SDL3/SDL_stdinc.h>

namespace {

// Links an alarm with nearby switch boxes and bells, then switches them all together. Init2
// searches the group around the alarm, stores what it finds as refs and runs Deactivate, so that
// the scene starts from the quiet state. Command starts the ringing, FrameUpdate counts the time,
// and Deactivate undoes what Activate did to boxes and bells. Both tell the actors in the box
// through the same event, with 1 or 0 as its first word.
const ZRoutineRegistration<ZFireAlarm> s_Registration("ZGEOM_FireAlarm", "FireAlarm", "ZGEOM", 32);

using RTP::kMember;
using F = ZFireAlarm;
const RTP::ZPropertyBase s_FaElapsed = {nullptr, nullptr, RTP::kSaveStream, kMember<&F::m_fElapsedTime>};
// Saved as well as read from the scene, because "ActivateForGood" changes it while the game runs.
const RTP::ZPropertyBase s_FaDuration = {&s_FaElapsed, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                         kMember<&F::m_iDuration>};
const RTP::ZPropertyBase s_FaSource = {&s_FaDuration, nullptr, RTP::kSceneStream, kMember<&F::m_rAlarmSource>};
const RTP::ZPropertyBase s_FaBox = {&s_FaSource, nullptr, RTP::kSceneStream, kMember<&F::m_rAlarmBox>};

ZMessageResolver s_msgFaActivate("Activate");
ZMessageResolver s_msgFaActivateForGood("ActivateForGood");
ZMessageResolver s_msgFaActivateSound("ActivateSound");
ZMessageResolver s_msgFaDeactivateSound("DeactivateSound");
ZMessageResolver s_msgFaActionHide("ActionHide");
ZMessageResolver s_msgFaActionShow("ActionShow");

// Puts a text in place of a missing name, since the string functions used on it can't take null.
// Unnamed records therefore all compare equal.
const char* FaName(const ZBaseGeom* record)
{
    const char* name = record ? record->GetName() : nullptr;
    return name ? name : "<NONAME>";
}

// The group the alarm's companions are searched in: above the alarm's parent group, past every
// editor group.
ZGROUP* FaSearchGroup(ZGEOM* alarm)
{
    // A parent that is no editor group is taken at once. If the climb runs out or ends at
    // something other than a ZGROUP, the result is null, which FaWalk accepts as nothing to
    // search.
    ZBaseGeom* r = alarm && alarm->m_pBaseGeom ? alarm->m_pBaseGeom->m_pParent : nullptr;
    while (r && r->m_pGeom && r->m_pGeom->IsA<ZEditorGroup>())
        r = r->m_pParent;
    return r && r->m_pGeom && r->m_pGeom->IsA<ZGROUP>() ? static_cast<ZGROUP*>(r->m_pGeom) : nullptr;
}

// Goes through the tree depth first and hands over only geoms that are not groups. A child with
// the skipped name is left out whatever its case, and if it is a group its whole content goes with
// it. The depth limit bounds the recursion.
template <class Visit>
void FaWalk(ZGROUP* group, const char* skipName, Visit&& visit, int depth = 0)
{
    if (!group || depth > 64)
        return;
    for (ZBaseGeom* child = group->m_pFirstChild; child; child = child->Next()) {
        ZGEOM* geom = child->m_pGeom;
        if (!geom || SDL_strcasecmp(FaName(child), skipName) == 0)
            continue;
        if (geom->IsA<ZGROUP>())
            FaWalk(static_cast<ZGROUP*>(geom), skipName, visit, depth + 1);
        else
            visit(geom);
    }
}

void FaSendAll(REFTAB& table, unsigned short id, ZGEOM* sender)
{
    // Refs are resolved at each send, so a geom that has gone since the search is passed over.
    for (int i = 0; i < table.Count(); ++i)
        if (ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(table.GetRefNr(i))))
            geom->SendCommand(id, nullptr, sender);
}

}  // namespace

const RTP::ZPropertyInfo ZFireAlarm::Info = {&s_FaBox, &ZBaseConRout::Info, "ZFireAlarm"};

void ZFireAlarm::Init2()
{
    FindSwitches();
    FindBells();
    Deactivate();
}

void ZFireAlarm::FindSwitches()
{
    if (!m_pGeom)
        return;
    const unsigned long self = m_pGeom->GetRef();
    FaWalk(FaSearchGroup(m_pGeom), FaName(m_pGeom->m_pBaseGeom), [this, self](ZGEOM* geom) {
        // Matches the text anywhere in the name and in either case; the bells' search below does
        // heed case.
        if (!SDL_strcasestr(FaName(geom->m_pBaseGeom), "Al03_UtilitiesBox_C"))
            return;
        // A box without an action fails the cast and stays out of the table, so it is neither
        // hidden nor shown later.
        auto* action = dynamic_cast<ZAction*>(geom->FindEvent("Action"));
        if (!action)
            return;
        // Points the box's action at this alarm, in place of whatever target it had.
        action->m_rTarget = self;
        m_Switches.Add(geom->GetRef());
    });
}

void ZFireAlarm::FindBells()
{
    if (!m_pGeom)
        return;
    FaWalk(FaSearchGroup(m_pGeom), FaName(m_pGeom->m_pBaseGeom), [this](ZGEOM* geom) {
        if (SDL_strstr(FaName(geom->m_pBaseGeom), "AlarmSound") && geom->IsA<ZSNDOBJ>())
            m_Bells.Add(geom->GetRef());
    });
}

int ZFireAlarm::Command(unsigned short id, void*)
{
    if (id == 0)
        return 0;
    if (id == s_msgFaActivate.Id()) {
        Activate();
    } else if (id == s_msgFaActivateForGood.Id()) {
        // Overwrites the duration itself, so a later plain "Activate" also rings without end.
        m_iDuration = 0;
        Activate();
    }
    return 0;
}

void ZFireAlarm::Activate()
{
    // Activating an alarm that already rings starts its time again from zero.
    m_fElapsedTime = 0.0f;
    ActivateFrameUpdate(false);
    SFireAlarmEvent event{1, m_rAlarmSource};
    ZActorCommunication::SendEventToActorsInBox(m_rAlarmBox, kMsgFireAlarm, &event);
    // The level control hears of the start only and gets no payload; Deactivate does not call it.
    if (ZTK3LevelControl* level = TeskerLevelControl())
        level->Command(kMsgFireAlarm, nullptr);
    FaSendAll(m_Switches, s_msgFaActionHide.Id(), m_pGeom);
    StartStopBellSounds(true);
}

void ZFireAlarm::FrameUpdate()
{
    m_fElapsedTime += g_pSysInterface ? g_pSysInterface->m_fDeltaFrameTime : 0.0f;
    // Duration 0 means no end, so it must be tested first: the elapsed time would otherwise reach
    // it in the first frame.
    if (m_iDuration != 0 && m_fElapsedTime >= float(m_iDuration))
        Deactivate();
}

// Also runs from Init2 before anything has rung, so it must work on an alarm that is already
// quiet.
void ZFireAlarm::Deactivate()
{
    DeactivateFrameUpdate();
    SFireAlarmEvent event{0, m_rAlarmSource};
    ZActorCommunication::SendEventToActorsInBox(m_rAlarmBox, kMsgFireAlarm, &event);
    FaSendAll(m_Switches, s_msgFaActionShow.Id(), m_pGeom);
    StartStopBellSounds(false);
}

// Goes through each bell's routines and sends the sound message once per routine, not once per
// bell. When starting, frame updates are on before the message goes out; when stopping, the
// message comes first, while the routine still has its updates.
void ZFireAlarm::StartStopBellSounds(bool on)
{
    for (int i = 0; i < m_Bells.Count(); ++i) {
        ZGEOM* bell = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Bells.GetRefNr(i)));
        // The event check has to come before m_pExData is read below.
        if (!bell || !bell->ChkEvents() || !ZEventBuffer::m_Instance)
            continue;
        const unsigned count = bell->m_pExData->m_EventList.Count();
        for (unsigned k = 0; k < count && k < 64; ++k) {
            ZEventBase* routine = ZEventBuffer::m_Instance->ConvEventRefToPtr(bell->m_pExData->m_EventList.GetValueNr(k));
            if (!routine)
                continue;
            const bool running = routine->m_lEventFlags & ZEventBase::kFrameUpdate;
            if (on) {
                if (!running)
                    routine->ActivateFrameUpdate(false);
                bell->SendCommand(s_msgFaActivateSound.Id(), nullptr, m_pGeom);
            } else {
                bell->SendCommand(s_msgFaDeactivateSound.Id(), nullptr, m_pGeom);
                if (running)
                    routine->DeactivateFrameUpdate();
            }
        }
    }
}
