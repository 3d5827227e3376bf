#include "host/input/sysinputsdl.h"

#include "host/hostalloc.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_timer.h>

void SysInput::StartUp() {}

// The desktop input system registers no devices yet: it only keeps the inactivity callback.
void SysInput::Initialize()
{
    if (!SysInput::instance)
        SysInput::instance = HostNew<ZSysInputSDL>();
}

void SysInput::ShutDown()
{
    HostDelete(SysInput::instance);
    SysInput::instance = nullptr;
}

// Input frames do nothing yet, and the inactivity callback never fires.
void ZSysInputSDL::BeginFrame() {}

bool ZSysInputSDL::SetTimeoutCallback(FnTimeout callback, int32_t milliseconds)
{
    m_fnTimeout = callback;
    m_lTimeoutMS = milliseconds;
    ClearInactiveTime();
    return true;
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
