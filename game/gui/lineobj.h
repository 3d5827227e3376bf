// ZLINEOBJ: a text object with a width in pixels. So far it keeps the width; word wrapping
// to it is not here yet (the overlay draws the lines as given).
#pragma once

#include "game/gui/charobj.h"

class ZLINEOBJ : public ZCHAROBJ {
public:
    static constexpr unsigned kClass = 0x200038;

    using ZCHAROBJ::ZCHAROBJ;

    KVN_GEOM_CLASS_IDENTITY()
    virtual void SetWidth(int width) { m_iWidth = width; }
    virtual float GetWidth() const { return float(m_iWidth); }

    int32_t m_iWidth = 0;
};
