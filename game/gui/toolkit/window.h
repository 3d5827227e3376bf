// ZWINDOW: one window of the window manager's stack. It shows itself when opened, hides itself
// when closed or covered, gives up the focus when it hides and hands it to its default control
// when it shows.
#pragma once

#include "engine/scene/zgeomref.h"
#include "game/gui/toolkit/wingroup.h"

class ZWINDOW : public ZWINGROUP {
public:
    static constexpr unsigned kClass = 0x100031;

    using ZWINGROUP::ZWINGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    // The manager named by the manager ref, or by the scene value "rWindows" when it is 0.
    ZWINDOWS* GetSystem() override;
    int WndMessage(ZWMEVENT* event) override;
    void Hide(bool hide) override;
    void ClassInit2() override;
    void CopyData(const ZGEOM* source) override { ZWINGROUP::CopyData(source); }

    virtual int OnWindowOpen(unsigned long ref, bool pushed);
    virtual int OnWindowClose(unsigned long ref, bool popped);
    virtual ZWINGROUP* GetDefaultFocus();
    virtual void SetDefaultFocus(ZWINGROUP* group);

    // Whether the manager's focused control lies inside this window.
    bool HoldsFocus();

    ZGEOMREF m_rDefaultFocus = 0;
    ZGEOMREF m_rWindows = 0;

    static const RTP::ZPropertyInfo Info;
};
