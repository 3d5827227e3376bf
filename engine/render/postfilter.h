// ZPostFilter: the full-screen post-processing state of one view. So far only its viewport and
// device-buffer hooks exist; its settings, palettes and passes are not here yet.
#pragma once

#include <cstdint>

class ZPostFilter {
public:
    virtual ~ZPostFilter() = default;
    virtual void SetViewport(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    {
        m_alViewport[0] = x;
        m_alViewport[1] = y;
        m_alViewport[2] = width;
        m_alViewport[3] = height;
    }
    virtual void AllocateDeviceBuffers() {}
    virtual void FreeDeviceBuffers() {}

    uint32_t m_alViewport[4] = {};
};
