// ZWINPIC: a window object whose quads come ready-made from a picture resource (a renderer
// prim), with texture-coordinate changes and mirroring at run time.
#pragma once

#include "game/gui/toolkit/winobj.h"

class ZWINPIC : public ZWINOBJ {
public:
    static constexpr unsigned kClass = 0x200046;
    // Picture flags: mirrored across (bit 0), texture coordinates modified (bit 1), mirrored
    // upside down (bit 2).
    enum : uint32_t { kMirrored = 0x1, kUVModified = 0x2, kMirroredVertical = 0x4 };

    using ZWINOBJ::ZWINOBJ;
    ~ZWINPIC() override;

    KVN_GEOM_CLASS_IDENTITY()
    const RTP::ZPropertyInfo& GetProperties() const override { return Info; }
    bool PostLoad(ISerializerStream& stream) override;
    void LoadSaveGeometry(ISerializerStream& stream, bool save) override;

    // Every quad gets the four coordinates; the rectangle is kept (u0, v0, u1, v1).
    virtual void SetUV(float u0, float u1, float v0, float v1);
    // Swaps v0 and v1 (vertical) or u0 and u1 of every quad.
    virtual void Mirror(bool vertical);

    // Shows the resource's quads in place (0 changes nothing; a damaged one shows nothing).
    void SetPicResourcePrim(uint32_t prim);
    static void SetPicResourceProperty(ZWINPIC& o, const uint32_t& value) { o.SetPicResourcePrim(value); }
    static void GetPicResourceProperty(ZWINPIC&, uint32_t&);

    uint32_t m_lPicSize = 0;
    uint32_t m_lPicSecond = 0;
    uint32_t m_lPicFlags = 0;
    float m_v4UVModified[4] = {};
    uint32_t m_lPicResource = 0;

    static const RTP::ZPropertyInfo Info;

private:
    void FreeArrayTable();
};
