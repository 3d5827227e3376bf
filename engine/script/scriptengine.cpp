#include "engine/script/scriptengine.h"

#include "engine/script/scriptmessages.h"

namespace {

const ScriptMsgNode* s_pMessages = nullptr;
unsigned s_lMessageCount = 0;
const char* const* s_pUniques = nullptr;
unsigned s_lUniqueCount = 0;

}  // namespace

unsigned short ScriptEngine::GetRegisterZMessageID(const char* lowerName)
{
    return ScriptMessageLookup(s_pMessages, s_lMessageCount, s_pUniques, s_lUniqueCount, lowerName);
}

void ScriptEngine::InstallScriptMessages(const ScriptMsgNode* messages, unsigned messageCount,
                                         const char* const* uniques, unsigned uniqueCount)
{
    s_pMessages = messages;
    s_lMessageCount = messages ? messageCount : 0;
    s_pUniques = uniques;
    s_lUniqueCount = uniques ? uniqueCount : 0;
}

void ScriptEngine::DestroyScriptMessages()
{
    InstallScriptMessages(nullptr, 0, nullptr, 0);
}
