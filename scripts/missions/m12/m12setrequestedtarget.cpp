// SetRequestedTarget, the module's function: run in the poodle's script by alien call, it makes
// the target the poodle's owner and sets its help-request bit, so that the poodle runs to him and
// barks until he accepts.
#include "scripts/missions/m12/m12module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"

#include <SDL3/SDL_log.h>

namespace M12 {

extern SLibraryRecords g_Library;

namespace {

// Whether the running state's class is the library's poodle or derives from it.
bool SrtIsPoodle(const _ScriptState* ctx)
{
    for (const _SCRIPTCREATOR* c = ctx->m_pClass; c; c = c->m_pBase) {
        if (c == &g_Library.m_Poodle.m_Class)
            return true;
    }
    return false;
}

float SrtSetRequestedTarget(_ScriptState* ctx)
{
    KVN_BEGIN(SSetRequestedTargetArgs, 0);
    if (ctx->m_pInstanceVars && SrtIsPoodle(ctx)) {
        SPoodleVars* v = reinterpret_cast<SPoodleVars*>(ctx->m_pInstanceVars);
        v->m_rOwner = self->m_Locals.m_rTarget;
        v->m_Base.m_lHumanFlags |= kHelpRequestBit;
    } else {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: M12 SetRequestedTarget: the script is no poodle's, nothing set");
    }
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M12) _FUNCTIONCONTROLLER __kvn_M12_SetRequestedTarget = {
    &SrtSetRequestedTarget, KvFrameSize<SSetRequestedTargetArgs>(), 0, 0, nullptr};

}  // namespace M12
