// ZDynamicsExtendRuntime: the scene's dynamics data (rigid bodies and their extents). The data is
// not read yet: every buffer is accepted.
#pragma once

class ZDynamicsExtendRuntime {
public:
    static bool ReadDataBuffer(const unsigned char* /*data*/) { return true; }
};
