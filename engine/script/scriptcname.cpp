// ZScriptC's registration, its name property and the attach of the scene's module by name.
#include "engine/foundation/mystr.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptengine.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdlib>

namespace {

// The name property: a text handed to SetName on load; saved as an empty text.
void LoadScriptCName(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
{
    const char* text = "";
    stream.Exchange(node.m_pName, text);
    RTP::PropertyOwner<ZScriptC>(object).SetName(text);
}

void SaveScriptCName(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& /*object*/)
{
    const char* text = "";
    stream.Exchange(node.m_pName, text);
}

const RTP::ZPropertyOps s_ScriptCNameOps = {&LoadScriptCName, &SaveScriptCName};
const RTP::ZPropertyBase s_ScriptCName = {nullptr, nullptr, 0x7, &s_ScriptCNameOps};

const ZRoutineRegistration<ZScriptC> s_ScriptCRegistration("ZGEOM_ScriptC", "ScriptC", "ZGEOM",
                                                           ZEventBase::kSchedUpdate | ZEventBase::kFrameUpdate |
                                                               ZEventBase::kCommand);

// True when the option "DisableScripts" holds a number other than 0.
bool ScriptsDisabled()
{
    const char* value = nullptr;
    if (!g_pSysInterface || !g_pSysInterface->GetOption("DisableScripts", &value) || !value)
        return false;
    return std::strtol(value, nullptr, 10) != 0;
}

}  // namespace

const RTP::ZPropertyInfo ZScriptC::Info = {&s_ScriptCName, &ZEventBase::Info, "ZScriptC"};

void ZScriptC::SetName(const char* name)
{
    char module[64] = {};
    if (!g_pEngineData || !g_pEngineData->GetSceneCom()->GetVal("ScriptCModule", module, sizeof module - 1) ||
        !module[0])
        return;
    char path[512];
    const char* override = nullptr;
    if (g_pSysInterface && g_pSysInterface->GetOption("OverrideScriptPath", &override) && override)
        SDL_snprintf(path, sizeof path, "%s/%s.ps2", override, module);
    else if (g_pSysInterface)
        SDL_snprintf(path, sizeof path, "%sscriptcs/_gamerelease/%s.ps2", g_pSysInterface->ProjectPath().GetText(),
                     module);
    else
        SDL_snprintf(path, sizeof path, "scriptcs/_gamerelease/%s.ps2", module);
    if (ScriptsDisabled())
        return;
    if (!m_bAttached) {
        // A module that cannot attach (the attach logs why) leaves the event without a script:
        // it removes itself at Init2 and the scene runs on without it.
        if (!ScriptEngine::AttachSceneScripts(path))
            return;
        m_bAttached = true;
    }
    m_pClass = FindScript(name);
}
