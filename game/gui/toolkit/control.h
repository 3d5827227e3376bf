// ZCONTROL: the base of every GUI control, a window group that can take the window manager's
// focus. So far it is focused when the mouse enters it and has no next focus candidate; its
// states, neighbours, owner messages and the buttons and sliders built on it are not here yet.
#pragma once

#include "game/gui/toolkit/wingroup.h"

class ZCONTROL : public ZWINGROUP {
public:
    static constexpr unsigned kClass = 0x80100032;
    // The classes whose focused pieces pulse: buttons and sliders.
    static constexpr unsigned kButtonClass = 0x100033;
    static constexpr unsigned kScrollbarClass = 0x100040;

    using ZWINGROUP::ZWINGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    // Focuses the control as the mouse does when it enters it.
    virtual void MouseEnter(bool sound);
    // The control the focus moves on to when this one lets it go; none yet.
    virtual ZWINGROUP* GetNextFocus() { return nullptr; }
};

// Whether the group is a button or a slider (classes registered by the controls).
bool ControlFades(const ZGEOM* group);
