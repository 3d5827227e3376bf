// The message registry of the scene database: message names (compared in lower case) to 16-bit
// ids. Names the attached script module defines take precedence and are not stored here.
#include "engine/foundation/mystr.h"
#include "engine/foundation/zhash.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/messageresolver.h"
#include "engine/script/scriptengine.h"

#include <SDL3/SDL_log.h>

unsigned short ZEngineDataBase::RegisterZMsg(const char* name, unsigned id, char*, int)
{
    if (!name)
        return 0;
    if (!m_pMsgIds)
        m_pMsgIds = new ZPStrHash<unsigned int>(kMaxMessages);
    MYSTR lower(name);
    lower.ToLower();
    if (unsigned short scriptId = ScriptEngine::GetRegisterZMessageID(lower.GetText()))
        return scriptId;
    if (unsigned int* known = m_pMsgIds->Get(lower.GetText()))
        return static_cast<unsigned short>(*known);
    if (id == 0) {
        // The counter passes over ids that were given explicitly: no two names share a slot.
        do {
            if (m_iMsgCount >= kMaxMessages - 1) {
                SDL_Log("scene: message table full (%d names), \"%s\" gets no id", kMaxMessages - 1,
                        lower.GetText());
                return 0;
            }
            id = static_cast<unsigned>(++m_iMsgCount);
        } while (m_aMsgNames[id].GetText());
    } else if (id >= kMaxMessages || m_aMsgNames[id].GetText()) {
        SDL_Log("scene: message id %u of \"%s\" is outside the table or taken", id, lower.GetText());
        return 0;
    }
    m_aMsgNames[id] = lower.GetText();
    m_pMsgIds->Put(m_aMsgNames[id].GetText(), id, true);
    return static_cast<unsigned short>(id);
}

const char* ZEngineDataBase::GetZMsgName(unsigned short id)
{
    if (id == 0)
        return nullptr;
    if (id >= kMaxMessages)
        return "";
    return m_aMsgNames[id].GetText();
}

void ZEngineDataBase::FreeMsgValues()
{
    for (int i = kMaxMessages - 1; i >= 0; --i)
        m_aMsgNames[i] = ZRTString();
    delete m_pMsgIds;
    m_pMsgIds = nullptr;
    m_iMsgCount = 0;
    ZMessageResolver::GetResolvers()->ClearAll();
}
