/*
 * Shows a picture by pointing the window object's sprite fields at quads and prims that a resource
 * owns; just the table of sprite arrays is allocated here. kFlagStaticSprites marks that state and
 * decides who frees what. SetUV and Mirror edit the quads in place and note the change in
 * m_lPicFlags and m_v4UVModified, from which LoadSaveGeometry rebuilds the look once the resource
 * is attached again.
 */
#include "game/gui/toolkit/winpic.h"

#include "engine/render/primhandles.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/picresource.h"

#include <utility>

KVN_GEOM_CLASS_DEFINE(ZWINPIC, ZWINPIC::kClass, "ZWINOBJ")

namespace {

const bool s_bWinPicRegistered = ZRegisterGeomClass<ZWINPIC>();

using RTP::kMember;
// The properties form a chain, each naming the one before, and Info enters it at s_PicSize. The
// resource goes through an accessor, so that setting it attaches the quads instead of just storing
// a number.
const RTP::ZPropertyBase s_PicRect = {nullptr, nullptr, RTP::kSaveStream, kMember<&ZWINPIC::m_v4UVModified>};
const RTP::ZPropertyBase s_PicFlags = {&s_PicRect, nullptr, RTP::kSaveStream, kMember<&ZWINPIC::m_lPicFlags>};
const RTP::ZPropertyBase s_PicResource = {
    &s_PicFlags, nullptr, RTP::kSceneStream,
    RTP::kAccessor<ZWINPIC::GetPicResourceProperty, ZWINPIC::SetPicResourceProperty>};
const RTP::ZPropertyBase s_PicSecond = {&s_PicResource, nullptr, RTP::kSceneStream, kMember<&ZWINPIC::m_lPicSecond>};
const RTP::ZPropertyBase s_PicSize = {&s_PicSecond, nullptr, RTP::kSceneStream, kMember<&ZWINPIC::m_lPicSize>};

}  // namespace

const RTP::ZPropertyInfo ZWINPIC::Info = {&s_PicSize, &ZWINOBJ::Info, "ZWINPIC"};

void ZWINPIC::GetPicResourceProperty(ZWINPIC&, uint32_t&) { RTP::WriteOnlyProperty("ZWINPIC picture resource"); }

ZWINPIC::~ZWINPIC() { FreeArrayTable(); }

void ZWINPIC::FreeArrayTable()
{
    // The quads and prims belong to the resource; the array table is the picture's own.
    if ((m_nFlags & kFlagStaticSprites) && m_pSpriteArrays)
        ZPrimControlBase::FreeSpriteArrays(m_pSpriteArrays, m_nSpriteArrays);
    if (m_nFlags & kFlagStaticSprites) {
        m_pSpriteArrays = nullptr;
        m_pElements = nullptr;
        m_pPrimList = nullptr;
        m_nElements = m_nSpriteArrays = 0;
    }
}

void ZWINPIC::SetPicResourcePrim(uint32_t prim)
{
    if (!prim)
        return;
    uint32_t size = 0;
    unsigned char* block = PrimBlock(prim, &size);
    SPicResource res;
    const bool ok = block && PicResourceRead(block, size, &res);
    // FreeArrayTable has to come first: RemoveGeometry returns early while kFlagStaticSprites is
    // set and would leave the table allocated. For sprites the object made itself, FreeArrayTable
    // does nothing and RemoveGeometry frees them.
    FreeArrayTable();
    RemoveGeometry();
    m_lPicResource = prim;
    if (!ok)
        return;
    SSpriteArray* arrays = res.m_lArrays ? ZPrimControlBase::AllocSpriteArrays(res.m_lArrays) : nullptr;
    if (res.m_lArrays && !arrays)
        return;
    for (uint32_t i = 0; i < res.m_lArrays; ++i) {
        arrays[i].m_lCount = res.m_pArrays[i].m_lCount;
        arrays[i].m_lFlags = res.m_pArrays[i].m_lSecond;
        // m_lFirst is an offset into the resource's quads: first 4 with count 2 covers quads 4 and
        // 5.
        arrays[i].m_pElements = res.m_pElements + res.m_pArrays[i].m_lFirst;
        arrays[i].m_lPrim = res.m_pPrims[i];
    }
    m_nFlags |= kFlagStaticSprites;
    m_pElements = res.m_pElements;
    m_nElements = uint16_t(res.m_lElements);
    m_pPrimList = res.m_pPrims;
    m_pSpriteArrays = arrays;
    m_nSpriteArrays = uint16_t(res.m_lArrays);
    m_nFlags |= kFlagChanged;
}

void ZWINPIC::SetUV(float u0, float u1, float v0, float v1)
{
    for (unsigned i = 0; m_pElements && i < m_nElements; ++i) {
        SSpriteArrayElementUV& e = m_pElements[i];
        e.m_fU0 = u0, e.m_fU1 = u1, e.m_fV0 = v0, e.m_fV1 = v1;
    }
    m_v4UVModified[0] = u0, m_v4UVModified[1] = v0, m_v4UVModified[2] = u1, m_v4UVModified[3] = v1;
    m_lPicFlags |= kUVModified;
}

void ZWINPIC::Mirror(bool vertical)
{
    // XOR makes a second call undo the first. A kept rectangle (0.1, 0.2, 0.5, 0.8) mirrored
    // across becomes (0.5, 0.2, 0.1, 0.8).
    m_lPicFlags ^= vertical ? kMirroredVertical : kMirrored;
    for (unsigned i = 0; m_pElements && i < m_nElements; ++i) {
        SSpriteArrayElementUV& e = m_pElements[i];
        vertical ? std::swap(e.m_fV0, e.m_fV1) : std::swap(e.m_fU0, e.m_fU1);
    }
    // The kept rectangle follows, so that a loaded picture gets these coordinates back.
    if (m_lPicFlags & kUVModified)
        vertical ? std::swap(m_v4UVModified[1], m_v4UVModified[3]) : std::swap(m_v4UVModified[0], m_v4UVModified[2]);
}

void ZWINPIC::LoadSaveGeometry(ISerializerStream& stream, bool save)
{
    // The rectangle is in the stream only when the flag is set, so m_lPicFlags has to be loaded
    // before this runs.
    if (m_lPicFlags & kUVModified)
        stream.ExchangeArray("m_v4UVModified", m_v4UVModified, 4);
    if (save)
        return;
    FreeArrayTable();
    ZWINOBJ::LoadSaveGeometry(stream, save);
    const uint32_t flags = m_lPicFlags;
    // Copied because Mirror below swaps the kept rectangle, which was saved already mirrored.
    const float rect[4] = {m_v4UVModified[0], m_v4UVModified[1], m_v4UVModified[2], m_v4UVModified[3]};
    SetPicResourcePrim(m_lPicResource);
    // Mirror toggles its bit, so both start cleared: flags 3 become 2, Mirror(false) makes them 3
    // again, and SetUV then writes the copied rectangle over the swapped coordinates.
    m_lPicFlags = flags & ~(kMirrored | kMirroredVertical);
    if (flags & kMirrored)
        Mirror(false);
    if (flags & kMirroredVertical)
        Mirror(true);
    if (flags & kUVModified)
        SetUV(rect[0], rect[2], rect[1], rect[3]);
    const uint32_t colour = m_lColor;
    // Inverting every bit makes the stored colour differ from the one passed, so SetColor cannot
    // find them equal.
    m_lColor = ~colour;
    SetColor(colour, true);
    SetDrawing();
    SetAlpha(m_nAlpha);
    m_nFlags |= kFlagChanged;
}

bool ZWINPIC::PostLoad(ISerializerStream& stream)
{
    const bool ok = ZWINOBJ::PostLoad(stream);
    RecalcMaxMin();
    SetDrawing();
    m_nFlags |= kFlagChanged;
    return ok;
}
