#include "host/input/sysinputsdl.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_timer.h>

ZSysInputSDL* ZSysInputSDL::s_pInstance = nullptr;

void SysInput::StartUp() {}

// The input system has no devices yet: it only keeps the inactivity callback.
void SysInput::Initialize()
{
    if (!ZSysInputSDL::s_pInstance)
        ZSysInputSDL::s_pInstance = new ZSysInputSDL();
}

void SysInput::ShutDown()
{
    delete ZSysInputSDL::s_pInstance;
    ZSysInputSDL::s_pInstance = nullptr;
}

// Input frames do nothing yet, and the inactivity callback never fires.
void ZSysInputSDL::BeginFrame() {}

void ZSysInputSDL::SetTimeoutCallback(FnTimeout callback, int32_t milliseconds)
{
    m_fnTimeout = callback;
    m_lTimeoutMS = milliseconds;
    ClearInactiveTime();
}

void ZSysInputSDL::UnSetTimeoutCallback()
{
    m_fnTimeout = nullptr;
    m_lTimeoutMS = 0;
}

void ZSysInputSDL::ClearInactiveTime()
{
    m_lLastInputNS = SDL_GetTicksNS();
}

bool ZSysInputSDL::IsControllerConnected(uint8_t port)
{
    int count = 0;
    SDL_JoystickID* pads = SDL_GetGamepads(&count);
    SDL_free(pads);
    return port < count;
}

// Events reach no device yet.
void InputHandleEvent(const SDL_Event* /*event*/) {}
