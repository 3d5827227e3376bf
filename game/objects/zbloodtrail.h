// ZBloodTrail: one point of a blood trail that actors can see and follow. The level places them
// in advance; each registers once with the game data's trail control, which moves it to a new
// blood mark and shows or hides it.
#pragma once

#include "engine/scene/zstdobj.h"

#include <cstdint>

class ZTrailControl;

class ZBloodTrail : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    // A registered point leaves its place in the trail control with it.
    ~ZBloodTrail() override;

    static constexpr unsigned kClass = 0x200456;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    void CopyData(const ZGEOM* source) override { ZGEOM::CopyData(source); }
    void ClassInit() override {}
    // Makes its parent (when inactive) and itself active.
    void ClassInit2() override;
    // Registers with the trail control, once.
    void PostClassInit2() override;

    // The game data's trail control; null without game data.
    static ZTrailControl* TrailControl();

    int32_t m_iUnused0 = 0;
    int32_t m_iUnused1 = 0;
    bool m_bRegistered = false;

    static const RTP::ZPropertyInfo Info;
};
