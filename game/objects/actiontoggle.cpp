/*
 * Drives a context action with two states. Init2 adds it, Command forwards the current message and
 * calls ToggleAction, which hides the action, swaps its texts and message and sets a reshow time,
 * and TimeUpdate shows it again. m_bFirst ties the steps together: it selects the message Command
 * accepts and the texts the next toggle installs. A toggle switches time updates on and the reshow
 * switches them off.
 */
#include "game/objects/actiontoggle.h"

#include "engine/events/action.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/zgroup.h"

namespace {

const ZRoutineRegistration<ZActionToggle> s_ToggleRegistration("ZGEOM_ActionToggle", "ActionToggle", "ZGEOM", 40);

using RTP::kMember;
using T = ZActionToggle;
constexpr unsigned kScene = RTP::kSceneStream;
constexpr unsigned kSave = RTP::kSaveStream;

// In list order, linked from the last.
const RTP::ZPropertyBase s_AtTarget = {nullptr, nullptr, kScene, kMember<&T::m_rTarget>};
const RTP::ZPropertyBase s_AtReshow = {&s_AtTarget, nullptr, kSave, kMember<&T::m_fReshowTime>};
const RTP::ZPropertyBase s_AtFirst = {&s_AtReshow, nullptr, kSave, kMember<&T::m_bFirst>};
const RTP::ZPropertyBase s_AtAction = {&s_AtFirst, nullptr, kSave, kMember<&T::m_pAction>};
const RTP::ZPropertyBase s_AtDelay = {&s_AtAction, nullptr, kScene, kMember<&T::m_fDelay>};
const RTP::ZPropertyBase s_AtMsgSecond = {&s_AtDelay, nullptr, kScene, kMember<&T::m_msgSecond>};
const RTP::ZPropertyBase s_AtMsgFirst = {&s_AtMsgSecond, nullptr, kScene, kMember<&T::m_msgFirst>};
const RTP::ZPropertyBase s_AtSecondName = {&s_AtMsgFirst, nullptr, kScene, kMember<&T::m_SecondName>};
const RTP::ZPropertyBase s_AtFirstName = {&s_AtSecondName, nullptr, kScene, kMember<&T::m_FirstName>};

// Counts 1024 units to the second, although the field read is called secs; 0 without the system
// interface.
int32_t Ticks()
{
    return g_pSysInterface ? g_pSysInterface->m_FrameTime.secs : 0;
}

const char* Text(const ZRTString& name)
{
    return name.GetText() ? name.GetText() : "";
}

}  // namespace

const RTP::ZPropertyInfo ZActionToggle::Info = {&s_AtFirstName, &ZBaseConRout::Info, "ZActionToggle"};

void ZActionToggle::Init2()
{
    DeactivateTimeUpdate();
    if (!m_pGeom)
        return;
    const char* first = Text(m_FirstName);
    m_pAction = ZAction::AddAction(m_pGeom, first, first, AT_GENERIC, m_msgFirst, m_pGeom->GetRef(), 100, 0);
    if (m_pAction)
        m_pAction->Show();
    m_bFirst = true;
}

void ZActionToggle::TimeUpdate()
{
    // Compared in ticks: a reshow time of 12.5 s gives 12800, so the action returns at the first
    // update from tick 12801 on.
    if (Ticks() <= int32_t(m_fReshowTime * 1024.0f))
        return;
    if (m_pAction)
        m_pAction->Show();
    DeactivateTimeUpdate();
}

int ZActionToggle::Command(unsigned short id, void* /*data*/)
{
    const unsigned short current = m_bFirst ? m_msgFirst : m_msgSecond;
    // The other state's message is ignored, and id 0 is refused even when the current message is
    // itself 0.
    if (id == 0 || id != current || !m_pGeom)
        return 0;
    ZGEOM* target = ZGEOM::RefToPtr(m_rTarget);
    // A list or group spreads the message over its members. Anything else, an unresolved ref
    // included, goes out through the own geom with the raw ref.
    if (target && target->IsA<ZLIST>())
        static_cast<ZLIST*>(target)->SendCommandToList(id, nullptr);
    else if (target && target->IsA<ZGROUP>())
        target->SendCommandRecursive(id, nullptr, nullptr);
    else
        m_pGeom->SendCommand(static_cast<unsigned long>(m_rTarget), id, nullptr);
    // Comes after the send because it flips m_bFirst and may call Remove; no member is touched
    // after it.
    ToggleAction();
    return 0;
}

void ZActionToggle::ToggleAction()
{
    if (m_pAction)
        m_pAction->Hide();
    if (m_bFirst) {
        // Without a second text the action stays hidden and the routine leaves before a reshow is
        // scheduled.
        if (!m_SecondName.GetText() || !*m_SecondName.GetText()) {
            Remove();
            return;
        }
        if (m_pAction) {
            m_pAction->ChangeNames(ZAction::ResourceText(Text(m_SecondName)));
            m_pAction->SetMessage(m_msgSecond);
        }
    } else if (m_pAction) {
        m_pAction->ChangeNames(ZAction::ResourceText(Text(m_FirstName)));
        m_pAction->SetMessage(m_msgFirst);
    }
    m_bFirst = !m_bFirst;
    ActivateTimeUpdate(0.0f);
    // Added in ticks and stored in seconds: at tick 10240 a delay of 2.5 s gives 10240 + 2560 =
    // 12800, stored as 12.5.
    m_fReshowTime = float(Ticks() + int32_t(m_fDelay * 1024.0f)) / 1024.0f;
}
