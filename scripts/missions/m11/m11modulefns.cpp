// The M11 module's functions: the library's shared functions it carries under its own names, and
// its own walk of a guest to a viewing spot, in its least form (it returns at once) until the
// guests are built.
#include "scripts/missions/m11/m11module.h"

#include "engine/script/scriptkit.h"
#include "engine/script/scriptsection.h"
#include "scripts/library/librarymodulefns.h"

#include <cstring>

namespace M11 {

extern SLibraryRecords g_Library;

namespace {

float M11WalkToViewingSpotWhenLevelControlAllows(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    KVN_RETURN();
    KVN_END();
}

}  // namespace

KVN_SCRIPT_DATA(M11) _FUNCTIONCONTROLLER g_WalkToViewingSpotWhenLevelControlAllows = {
    &M11WalkToViewingSpotWhenLevelControlAllows, KvFrameSize<KvNoLocals>(), 0, 0, nullptr};

const SModuleFunction* ModuleFunctions()
{
    static SModuleFunction s_aFunctions[kModuleFunctions];
    s_aFunctions[0] = {"M11_SendPerception", &g_Library.m_Basefunc.m_SendPerception};
    s_aFunctions[1] = {"M11_PlayAnimationSegment", LibraryModuleFunction(kLibModM11, g_Library, "PlayAnimationSegment")};
    s_aFunctions[2] = {"M11_WaitSeconds", LibraryModuleFunction(kLibModM11, g_Library, "WaitSeconds")};
    s_aFunctions[3] = {"M11_DriveCarToPosition", LibraryModuleFunction(kLibModM11, g_Library, "DriveCarToPosition")};
    s_aFunctions[4] = {"M11_WalkToViewingSpotWhenLevelControlAllows", &g_WalkToViewingSpotWhenLevelControlAllows};
    return s_aFunctions;
}

_FUNCTIONCONTROLLER* ModuleFunction(const char* name)
{
    const SModuleFunction* all = ModuleFunctions();
    for (int i = 0; name && i < kModuleFunctions; ++i)
        if (std::strcmp(all[i].m_pName, name) == 0)
            return all[i].m_pRecord;
    return nullptr;
}

}  // namespace M11
