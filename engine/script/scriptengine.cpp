#include "engine/script/scriptengine.h"

unsigned short ScriptEngine::GetRegisterZMessageID(const char*)
{
    return 0;
}
