// The provider of a saved game to restore.
#include "engine/scene/enginesave.h"

#include <SDL3/SDL_log.h>

#include <cstring>

ZLoadGameInfoBase* ZLoadGameInfoBase::m_Instance = nullptr;

ZLoadGameInfoBase::ZLoadGameInfoBase()
{
    m_szControlName[0] = 0;
    m_szDataName[0] = 0;
    // The provider built last becomes the current one.
    m_Instance = this;
}

ZLoadGameInfoBase::~ZLoadGameInfoBase()
{
    // An older provider that dies must not clear the pointer to a newer one.
    if (m_Instance == this)
        m_Instance = nullptr;
}

namespace {

void CopyBlockName(char (&dst)[ZLoadGameInfoBase::kNameSize], const char* name)
{
    const size_t length = name ? std::strlen(name) : 0;
    // A name needs room for its zero, so one of kNameSize characters is refused and the result is
    // empty, not cut.
    if (length >= ZLoadGameInfoBase::kNameSize) {
        SDL_Log("save: block name of %zu characters refused (at most %u)", length, ZLoadGameInfoBase::kNameSize - 1);
        dst[0] = 0;
        return;
    }
    std::memcpy(dst, name ? name : "", length + 1);
}

}  // namespace

void ZLoadGameInfoBase::SetFilenames(const char* control, const char* data)
{
    CopyBlockName(m_szControlName, control);
    CopyBlockName(m_szDataName, data);
}

void ZLoadGameInfoBase::DestroyInstance()
{
    // Runs the destructor, which resets m_Instance, without releasing the memory.
    if (m_Instance)
        m_Instance->~ZLoadGameInfoBase();
}
