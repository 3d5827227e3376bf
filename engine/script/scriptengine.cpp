/*
 * Keeps the two message-name tables as borrowed pointers and passes both to ScriptMessageLookup
 * for each name asked; installing replaces the pair, and destroying only sets them to null,
 * freeing nothing.
 */
#include "engine/script/scriptengine.h"

#include "engine/script/scriptmessages.h"

namespace {

const ScriptMsgTable* s_pMessages = nullptr;
const char* const* s_pUniques = nullptr;

}  // namespace

unsigned short ScriptEngine::GetRegisterZMessageID(const char* lowerName)
{
    return ScriptMessageLookup(s_pMessages, s_pUniques, lowerName);
}

void ScriptEngine::InstallScriptMessages(const ScriptMsgTable* messages, const char* const* uniques)
{
    s_pMessages = messages;
    s_pUniques = uniques;
}

void ScriptEngine::DestroyScriptMessages()
{
    InstallScriptMessages(nullptr, nullptr);
}
