// ZTextureBase: a texture of the installed texture pack as the prim store sees it (name, size,
// memory and animation record). Only these fields exist: the textures themselves are decoded
// and kept by the desktop renderer, which has none yet.
#pragma once

#include <cstdint>

class ZTextureBase {
public:
    virtual ~ZTextureBase() = default;
    virtual const char* GetName() const { return m_pName ? m_pName : ""; }

    const char* m_pName = nullptr;
    int m_iWidth = 0;
    int m_iHeight = 0;
    int m_iMemorySize = 0;
    const uint32_t* m_pAnimation = nullptr;   // the animation record, or null
};
