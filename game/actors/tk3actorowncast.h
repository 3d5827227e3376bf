// The actor's own body kept out of a line cast: the engine cannot leave one geom out of a cast,
// so the body's collision bits are cleared for as long as this record lives and put back after.
#pragma once

#include "engine/scene/basegeom.h"

#include <cstdint>

struct STK3OwnBodyOutOfCast {
    explicit STK3OwnBodyOutOfCast(ZBaseGeom* body) : m_pBody(body)
    {
        if (m_pBody) {
            m_lSaved = m_pBody->m_lControl & ZBaseGeom::kControlColiBits;
            m_pBody->m_lControl &= ~uint32_t(ZBaseGeom::kControlColiBits);
        }
    }
    ~STK3OwnBodyOutOfCast()
    {
        if (m_pBody)
            m_pBody->m_lControl |= m_lSaved;
    }
    STK3OwnBodyOutOfCast(const STK3OwnBodyOutOfCast&) = delete;
    STK3OwnBodyOutOfCast& operator=(const STK3OwnBodyOutOfCast&) = delete;

    ZBaseGeom* m_pBody;
    uint32_t m_lSaved = 0;
};
