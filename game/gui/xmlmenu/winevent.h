// The window-event bases of menu systems and screens: CBaseEvent<T> is a routine attached to a
// GUI geom of class T (GetGeom returns it); CWinEvent<T> receives the window messages that reach
// that geom (engine command 0x8000) and hands each to its handler. Every handler answers false
// (not handled) until a derived event overrides it.
#pragma once

#include "engine/scene/baseconrout.h"
#include "game/gui/toolkit/winobj.h"
#include "game/gui/toolkit/wingroup.h"

#include <cstdint>
#include <cstring>

class ZWINDOWS;

template <class T>
class CBaseEvent : public ZBaseConRout {
public:
    // The geom the event is attached to, when it is a T.
    T* GetGeom() const { return m_pGeom && m_pGeom->IsA<T>() ? static_cast<T*>(m_pGeom) : nullptr; }
};

template <class T>
class CWinEvent : public CBaseEvent<T> {
public:
    static constexpr unsigned short kWindowMessage = ZWINGROUP::kWindowMessage;

    // The window manager of the window geom.
    virtual ZWINDOWS* GetSystem() const
    {
        T* geom = this->GetGeom();
        return geom ? geom->GetSystem() : nullptr;
    }
    virtual bool WndMessage(ZWMEVENT* e)
    {
        switch (e->m_lMessage) {
        case 0x1: return OnCommand(e->m_lData1);
        case 0x2: return OnMouseMove(Floats(e).data());
        case 0x4: return OnKeyDown(e->m_lData1) || OnKeyPress(e->m_lData1);
        case 0x8: return OnKeyPress(e->m_lData1);
        case 0x10: return OnKeyUp(e->m_lData1);
        case 0x20: return OnFocusReceived(e->m_lData1);
        case 0x40: return OnFocusLost(e->m_lData1);
        case 0x80: return OnClick(Floats(e).data());
        case 0x100: return OnWindowOpen(e->m_lData1, e->m_lData2 != 0);
        case 0x200: return OnWindowClose(e->m_lData1, e->m_lData2 != 0);
        case 0x10000: return OnSliderChange(e->m_lData1, e->m_lData2);
        case 0x100000: return OnFocusChanged(e->m_lData1, e->m_lData2);
        default: return false;
        }
    }
    virtual bool OnCommand(uint32_t) { return false; }
    virtual bool OnMouseMove(const float*) { return false; }
    virtual bool OnKeyUp(uint32_t) { return false; }
    virtual bool OnKeyDown(uint32_t) { return false; }
    virtual bool OnKeyPress(uint32_t) { return false; }
    virtual bool OnFocusReceived(uint32_t) { return false; }
    virtual bool OnFocusLost(uint32_t) { return false; }
    virtual bool OnClick(const float*) { return false; }
    virtual bool OnWindowOpen(uint32_t, bool) { return false; }
    virtual bool OnWindowClose(uint32_t, bool) { return false; }
    virtual bool OnSliderChange(uint32_t, uint32_t) { return false; }
    virtual bool OnFocusChanged(uint32_t, uint32_t) { return false; }

    // Command 0x8000 carries a window message; when it is handled the message's handled byte
    // becomes 1. The command itself always answers 0.
    int Command(unsigned short id, void* data) override
    {
        if (id == kWindowMessage && data) {
            auto* e = static_cast<ZWMEVENT*>(data);
            if (WndMessage(e))
                e->m_nResult = 1;
        }
        return 0;
    }

private:
    struct SFloats {
        float m_af[2];
        const float* data() const { return m_af; }
    };
    static SFloats Floats(const ZWMEVENT* e)
    {
        SFloats out;
        std::memcpy(&out.m_af[0], &e->m_lData1, sizeof(float));
        std::memcpy(&out.m_af[1], &e->m_lData2, sizeof(float));
        return out;
    }
};
