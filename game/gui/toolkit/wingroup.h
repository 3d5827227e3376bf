// ZWINGROUP: the group of window objects and other window groups, base of the window manager,
// windows and controls. It routes window messages (engine command 0x8000 reaches WndMessage),
// carries mouse hit tests down to its children, gathers the box of its visible children and
// passes text, alpha and line spacing on to its last children.
#pragma once

#include "engine/scene/zgroup.h"
#include "game/gui/toolkit/winobj.h"

class ZWINDOWS;

class ZWINGROUP : public ZGROUP {
public:
    static constexpr unsigned kClass = 0x10002E;
    // The engine command that carries a window message (ZWMEVENT*) to a group.
    static constexpr unsigned short kWindowMessage = 0x8000;
    // The geom control flag of a window manager: other managers' hit tests skip it.
    static constexpr uint16_t kSkipHitTest = 0x400;

    ZWINGROUP(const char* name, ZBaseGeom* record);
    ~ZWINGROUP() override;

    KVN_GEOM_CLASS_IDENTITY()
    void SetPos(const float* position) override;
    void ClassInit() override;
    int ClassCommand(unsigned short id, void* data) override;
    void CopyData(const ZGEOM* source) override { ZGROUP::CopyData(source); }

    // The window manager above (or this one), cached once found; null without one.
    virtual ZWINDOWS* GetSystem();
    // Handles a message; true when handled. The base handles nothing.
    virtual int WndMessage(ZWMEVENT* event);
    virtual void GetMouseColi(SMouseColi* coli, const float* position, const float* matrix);
    virtual void RecalcMaxMin();
    // The box of the visible children in the group's space (min 1e38, max -1e38 when empty).
    virtual void CalcRealCenSize(float* centre, float* size);
    // Walk the direct children from the last back to the first group child.
    virtual void SetText(const char* text);
    virtual void SetAlpha(int alpha);
    virtual void SetLineSpacing(int spacing);

    // Marks the placement of every window object below the group as changed.
    void InvalidatePlacements();

    ZWINDOWS* m_pSystem = nullptr;
};
