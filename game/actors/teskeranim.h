// ZTeskerAnim: when a scene is loaded, gives the player character the animation collection its
// property names; the name is used once and then released.
#pragma once

#include "engine/foundation/rtstring.h"
#include "engine/scene/zstdobj.h"

class ZTeskerAnim : public ZSTDOBJ {
public:
    using ZSTDOBJ::ZSTDOBJ;
    ~ZTeskerAnim() override = default;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    // Shares the other object's name, then the geom's copy.
    void CopyData(const ZGEOM* other) override;

    ZRTString m_AnimCollection;

    static const RTP::ZPropertyInfo Info;
    static constexpr unsigned kClass = 2098248;
};
