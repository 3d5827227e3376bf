// ScriptEngine: the module attach, the script heap's life and the running state.
#include "engine/script/scriptengine.h"

#include "engine/script/scriptc.h"

#include "engine/script/scriptheap.h"
#include "engine/script/scriptmodules.h"
#include "engine/script/scriptpayload.h"
#include "engine/script/scriptrecords.h"
#include "engine/script/scriptruntime.h"
#include "host/sessionhooks.h"

#include <SDL3/SDL_log.h>

#include <dlfcn.h>

// A marker compared by address. It lies outside the offset scheme of the module's data, so the two
// conversions below give it codes of its own.
_FUNCTIONCONTROLLER* g_pForkStateFree = &g_ForkStateFreeDescriptor;

uint8_t* ScriptEngine::s_pDataStart = nullptr;
size_t ScriptEngine::s_lDataLength = 0;
_ScriptState* ScriptEngine::s_pRunning = nullptr;

namespace {

// Ends with a null entry; the walk in AttachSceneScripts starts at entry 1.
_SCRIPTCREATOR** s_ppCreators = nullptr;
int s_iAttachCount = 0;

}  // namespace

// Only the first attach loads anything; later ones raise the count and ignore their path. If the
// heap cannot be made, the level is detached again and the count stays 0. The running state is set
// before the creators' initializers run.
bool ScriptEngine::AttachSceneScripts(const char* path)
{
    if (s_iAttachCount > 0) {
        ++s_iAttachCount;
        return true;
    }
    ScriptLevel level{};
    if (!ScriptLevelAttach(path, &level))
        return false;
    const SScriptLevelRow* row = ScriptLevelFind(path);
    // A budget in the level's row wins over the computed size, and the heap gets twice the figure:
    // 65536 makes 131072 bytes.
    uint32_t budget = row && row->m_lHeapBudget ? row->m_lHeapBudget : GetLevelScriptExtraSize(path);
    if (!ScriptHeapCreate(budget * 2u)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: no memory for a script heap of %u bytes", budget * 2u);
        ScriptLevelDetach();
        return false;
    }
    s_pDataStart = level.m_pStart;
    s_lDataLength = level.m_lLength;
    s_ppCreators = level.m_ppCreators;
    s_pRunning = nullptr;
    ScriptForgetMessageLayouts();
    for (_SCRIPTCREATOR** c = s_ppCreators + 1; *c; ++c) {
        if ((*c)->m_pfnInitialize)
            (*c)->m_pfnInitialize();
    }
    s_iAttachCount = 1;
    return true;
}

void ScriptEngine::DetachSceneScripts()
{
    // Three attaches need three detaches before anything is released, and a detach too many does
    // nothing.
    if (s_iAttachCount <= 0 || --s_iAttachCount > 0)
        return;
    s_ppCreators = nullptr;
    ZScriptC::ForgetImportTexts();
    ScriptHeapDestroy();
    ScriptLevelDetach();
    s_pDataStart = nullptr;
    s_lDataLength = 0;
    s_pRunning = nullptr;
}

void ScriptEngine::NukeAndRestart()
{
    s_iAttachCount = 0;
    s_ppCreators = nullptr;
    ZScriptC::ForgetImportTexts();
    s_pDataStart = nullptr;
    s_lDataLength = 0;
    s_pRunning = nullptr;
    ScriptHeapDestroy();
    ScriptResetHostHandles();
}

int ScriptEngine::GetAttachCount()
{
    return s_iAttachCount;
}

_SCRIPTCREATOR** ScriptEngine::GetSceneCreators()
{
    return s_ppCreators;
}

uint8_t* ScriptEngine::GetScriptBaseAddress()
{
    return s_pDataStart;
}

size_t ScriptEngine::GetScriptSize()
{
    return s_lDataLength;
}

uint32_t ScriptEngine::GetOffsetInScriptCode(const void* p)
{
    if (!p)
        return 0;
    if (p == g_pForkStateFree)
        return 0xFFFFFFFFu;
    // The top bit keeps the start of the data apart from null: offset 0 becomes 0x80000000, and
    // offset 0x40 becomes 0x80000040.
    return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - s_pDataStart) | 0x80000000u;
}

void* ScriptEngine::GetAddressInScriptCode(uint32_t value)
{
    if (value == 0)
        return nullptr;
    // Both spellings of the marker are accepted, just as ordinary offsets are read with or without
    // the top bit.
    if (value == 0x7FFFFFFFu || value == 0xFFFFFFFFu)
        return g_pForkStateFree;
    return s_pDataStart + (value & 0x7FFFFFFFu);
}

uint32_t ScriptEngine::AllocSize(const void* block)
{
    return ScriptHeapBlockSize(block);
}

uintptr_t ScriptImageBase(const void* address)
{
    Dl_info info{};
    if (!address || !dladdr(address, &info))
        return 0;
    return reinterpret_cast<uintptr_t>(info.dli_fbase);
}
