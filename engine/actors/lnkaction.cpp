/*
 * Gives link actions their pool memory and drives the current action in the dispatcher. Execute,
 * Update, CallBack and OnMetaKey each pass the call on and, when the answer is false, remove the
 * action through RemoveCurrentAction. The action may end or replace itself inside such a call, so
 * the slot is compared with a local copy before anything is removed.
 */
#include "engine/actors/lnkaction.h"

#include "engine/actors/iklnkobj.h"
#include "engine/foundation/poolallocpools.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"

ZPoolAllocator& ZLnkAction::s_LinkActionPool = g_LinkActionPool;

void ZLnkAction::LoadSave(ISerializerStream& stream, bool /*saving*/)
{
    stream.Exchange("m_lActionId", m_lActionId);
}

void* ZLnkAction::Alloc(std::size_t size)
{
    // The pool takes a 32-bit size, and the cast would silently shorten a larger one.
    if (size > UINT32_MAX)
        return nullptr;
    return s_LinkActionPool.Alloc(static_cast<uint32_t>(size));
}

void* ZLnkAction::operator new(std::size_t size) noexcept
{
    return Alloc(size);
}

void ZLnkAction::operator delete(void* p) noexcept
{
    if (p)
        s_LinkActionPool.Free(p);
}

ZActionDispatcher::~ZActionDispatcher()
{
    // Terminate is not called: for an embedded dispatcher the owner's destructor body has already
    // run by now.
    if (m_pCurrent && m_pCurrent->DeleteOnExit())
        delete m_pCurrent;
    m_pCurrent = nullptr;
}

bool ZActionDispatcher::Execute(ZLnkAction* action)
{
    // Stored before it runs, so callbacks raised during Execute reach it. An earlier action would
    // be overwritten without being ended, so the slot must be empty, as RunLnkAction checks.
    m_pCurrent = action;
    if (!action)
        return false;
    const bool goesOn = action->Execute();
    if (!goesOn && m_pCurrent == action)
        RemoveCurrentAction();
    return goesOn;
}

bool ZActionDispatcher::Update()
{
    if (!m_pCurrent)
        return false;
    ZLnkAction* action = m_pCurrent;
    const bool goesOn = action->Update();
    if (!goesOn && m_pCurrent == action)
        RemoveCurrentAction();
    return goesOn;
}

bool ZActionDispatcher::CallBack()
{
    if (!m_pCurrent)
        return false;
    ZLnkAction* action = m_pCurrent;
    const bool goesOn = action->CallBack();
    if (!goesOn && m_pCurrent == action)
        RemoveCurrentAction();
    return goesOn;
}

bool ZActionDispatcher::OnMetaKey(Animation::ActiveAnimation* layer, const Animation::ZMetaKey* key, const char* text)
{
    if (!m_pCurrent)
        return false;
    ZLnkAction* action = m_pCurrent;
    const bool goesOn = action->OnMetaKey(layer, key, text);
    if (!goesOn && m_pCurrent == action)
        RemoveCurrentAction();
    return goesOn;
}

void ZActionDispatcher::DropAction()
{
    if (m_pCurrent)
        RemoveCurrentAction();
}

void ZActionDispatcher::RemoveCurrentAction()
{
    ZLnkAction* action = m_pCurrent;
    if (!action)
        return;
    // Out first, so that whatever Terminate sets off finds the dispatcher idle.
    m_pCurrent = nullptr;
    action->Terminate();
    // Asked after Terminate, so an action must not free itself there.
    if (action->DeleteOnExit())
        delete action;
}

void ZActionDispatcher::AnimEnd(Animation::ActiveAnimation* layer)
{
    if (!m_pCurrent)
        return;
    ZLnkAction* action = m_pCurrent;
    // Here true means finished, the reverse of the other calls.
    if (action->AnimEnd(layer) && m_pCurrent == action)
        RemoveCurrentAction();
}

void ZActionDispatcher::LoadSave(ISerializerStream& stream, bool saving)
{
    // An action that does not support saving is recorded as absent.
    bool hasAction = saving && m_pCurrent && m_pCurrent->SupportsLoadSave();
    stream.Exchange("hasAnAction", hasAction);
    if (!hasAction)
        return;
    // The old action is ended before the slot is refilled, or it would be lost without Terminate.
    if (!saving)
        DropAction();
    LoadSaveLnkAction(stream, saving, m_pCurrent);
}

void ZActionDispatcher::LoadSaveLnkAction(ISerializerStream& stream, bool saving, ZLnkAction*& slot)
{
    uint32_t id = saving && slot ? slot->GetActionId() : 0u;
    stream.Exchange("actionID", id);
    if (!saving)
        slot = CreateLoadedLnkAction(id);
    if (slot)
        slot->LoadSave(stream, saving);
}

ZLnkAction* ZActionDispatcher::CreateLoadedLnkAction(uint32_t id)
{
    const uint32_t seed = g_pSysInterface ? g_pSysInterface->m_lRandSeed : 0;
    ZLnkAction* action = m_pOwner ? m_pOwner->CreateLnkAction(id) : nullptr;
    if (g_pSysInterface)
        g_pSysInterface->m_lRandSeed = seed;
    return action;
}
