// ZPANEL: a window group that passes the commands it gets on to its parent group (window
// messages reach the parent through the window manager's walk up the parents).
#pragma once

#include "game/gui/toolkit/wingroup.h"

class ZPANEL : public ZWINGROUP {
public:
    static constexpr unsigned kClass = 0x100037;

    using ZWINGROUP::ZWINGROUP;

    KVN_GEOM_CLASS_IDENTITY()
    int ClassCommand(unsigned short id, void* data) override;
};
