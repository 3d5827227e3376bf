/*
 * Holds the window object's state and the ways it changes: property tables for the scene and save
 * streams, setters for look and placement, loading and copying. Look changes are written through
 * at once, colour into the quad elements and draw mode into the prim records. Placement changes
 * only raise kFlagChanged, and the next Draw works the placement out again. The draw mode field
 * starts as a small enum value and becomes a render word once SetDrawing has run, so readers go
 * through GetDrawMode. The static sprites flag tells whether the elements are shared with another
 * object.
 */
#include "game/gui/toolkit/winobj.h"

#include "engine/foundation/propenums.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZWINOBJ, ZWINOBJ::kClass, "ZSTDOBJ")

const uint8_t ZWINOBJ::kAlignmentBytes[16] = {0x11, 0x12, 0x14, 0x21, 0x22, 0x24, 0x41, 0x42,
                                              0x44, 0x01, 0x02, 0x04, 0x10, 0x20, 0x40, 0x00};

namespace {

// Nothing needs the value itself; its initialiser registers the class during static
// initialisation.
const bool s_bWinObjRegistered = ZRegisterGeomClass<ZWINOBJ>();

using RTP::kMember;
// The scene stream carries type, draw mode and alignment as enumerations, while the save stream
// carries the raw fields. Priority and alpha travel in both.
constexpr unsigned kWinObjSave = RTP::kSaveStream;
constexpr unsigned kWinObjBoth = RTP::kSceneStream | RTP::kSaveStream;

// An enumerated property that the scene stream writes into the object through a setter; saving
// writes the getter's value (0 where the object keeps nothing to give back).
template <void (*Get)(ZWINOBJ&, int32_t&), void (*Set)(ZWINOBJ&, const int32_t&), const ZEnumInfo& Enum>
struct SWinObjEnumOps {
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        int32_t value = 0;
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &value, 1, Enum);
        Set(RTP::PropertyOwner<ZWINOBJ>(object), value);
    }
    static void Save(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        int32_t value = 0;
        Get(RTP::PropertyOwner<ZWINOBJ>(object), value);
        stream.ExchangeEnum(stream.GetToken(node.m_pName), &value, 1, Enum);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// Stands in as the getter for type and alignment, whose enum nodes are in the scene stream only;
// their bytes are saved by nodes of their own.
void WinObjNoValue(ZWINOBJ&, int32_t& value) { value = 0; }

using SAlignmentOps = SWinObjEnumOps<WinObjNoValue, ZWINOBJ::SetAlignmentEnum, g_EnumInfoZWINOBJ_EAlignment>;
using SDrawModeOps = SWinObjEnumOps<ZWINOBJ::GetDrawModeEnum, ZWINOBJ::SetDrawModeEnum, g_EnumInfoZWINOBJ_EDrawMode>;
using STypeOps = SWinObjEnumOps<WinObjNoValue, ZWINOBJ::SetTypeEnum, g_EnumInfoZWINOBJ_EType>;

// In list order, linked from the last.
const RTP::ZPropertyBase s_WinObjType = {nullptr, nullptr, RTP::kSceneStream, &STypeOps::s_Ops};
const RTP::ZPropertyBase s_WinObjDrawModeEnum = {&s_WinObjType, nullptr, RTP::kSceneStream, &SDrawModeOps::s_Ops};
const RTP::ZPropertyBase s_WinObjAlignEnum = {&s_WinObjDrawModeEnum, nullptr, RTP::kSceneStream,
                                              &SAlignmentOps::s_Ops};
const RTP::ZPropertyBase s_WinObjPriority = {&s_WinObjAlignEnum, nullptr, kWinObjBoth, kMember<&ZWINOBJ::m_nPriority>};
const RTP::ZPropertyBase s_WinObjAlpha = {&s_WinObjPriority, nullptr, kWinObjBoth, kMember<&ZWINOBJ::m_nAlpha>};
const RTP::ZPropertyBase s_WinObjTypeByte = {&s_WinObjAlpha, nullptr, kWinObjSave, kMember<&ZWINOBJ::m_nType>};
const RTP::ZPropertyBase s_WinObjAlignByte = {&s_WinObjTypeByte, nullptr, kWinObjSave,
                                              kMember<&ZWINOBJ::m_nAlignment>};
const RTP::ZPropertyBase s_WinObjAlignOffset = {&s_WinObjAlignByte, nullptr, kWinObjSave,
                                                kMember<&ZWINOBJ::m_vAlignOffset>};
const RTP::ZPropertyBase s_WinObjScale = {&s_WinObjAlignOffset, nullptr, kWinObjSave, kMember<&ZWINOBJ::m_vScale>};
const RTP::ZPropertyBase s_WinObjDrawMode = {&s_WinObjScale, nullptr, kWinObjSave, kMember<&ZWINOBJ::m_lDrawMode>};
const RTP::ZPropertyBase s_WinObjColour = {&s_WinObjDrawMode, nullptr, kWinObjSave, kMember<&ZWINOBJ::m_lColor>};

}  // namespace

// The chain is entered at its last node, so a property added after the colour must link to
// s_WinObjColour and take its place here.
const RTP::ZPropertyInfo ZWINOBJ::Info = {&s_WinObjColour, &ZSTDOBJ::Info, "ZWINOBJ"};

ZWINOBJ::ZWINOBJ(const char* name, ZBaseGeom* record) : ZSTDOBJ(name, record) {}

// In a destructor the virtual call reaches this class's RemoveGeometry, so a subclass that
// overrides it has to release its own things in its own destructor.
ZWINOBJ::~ZWINOBJ() { RemoveGeometry(); }

void ZWINOBJ::SetAlignmentEnum(ZWINOBJ& o, const int32_t& value)
{
    // The value is an index, not the byte: 8 gives 0x44, centred both ways, and 9 gives 0x01, left
    // with no vertical alignment. Anything outside 0 to 15 leaves the alignment as it was.
    if (value >= 0 && value < 16)
        o.SetAlignment(kAlignmentBytes[value]);
}

void ZWINOBJ::SetTypeEnum(ZWINOBJ& o, const int32_t& value)
{
    // Type 7, background, becomes 0x80, the highest bit the type byte can hold.
    if (value >= 0 && value < 8)
        o.SetType(uint8_t(1u << value));
}

void ZWINOBJ::SetStaticSprites(ZWINOBJ& o, const bool& value)
{
    // Changes the flag alone; the element pointer stays, so whoever sets it must know whether the
    // block is shared.
    o.m_nFlags = value ? uint8_t(o.m_nFlags | kFlagStaticSprites) : uint8_t(o.m_nFlags & ~kFlagStaticSprites);
}

// ---------------------------------------------------------------------------------------------
// Colour, alpha and draw mode

void ZWINOBJ::WriteElementColours()
{
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    // The elements hold the colour in the prim control's form, m_lColor in 0xAARRGGBB. With static
    // sprites the block is shared, so the new colour shows on the other objects that use it too.
    const uint32_t word = prims ? prims->ColorUTOIU(m_lColor) : m_lColor;
    for (unsigned i = 0; m_pElements && i < m_nElements; ++i)
        m_pElements[i].m_lColor = word;
}

void ZWINOBJ::SetColor(uint32_t word, bool withAlpha)
{
    // Without withAlpha the top byte of the word is ignored and the present alpha kept: with alpha
    // 0x80, the word 0xFF00FF00 is stored as 0x8000FF00. Neither path touches the draw mode; only
    // SetAlpha does that.
    if (withAlpha) {
        if (word == m_lColor)
            return;
        m_lColor = word;
        m_nAlpha = uint8_t(word >> 24);
    } else {
        if ((word & 0x00FFFFFFu) == (m_lColor & 0x00FFFFFFu))
            return;
        m_lColor = (word & 0x00FFFFFFu) | (uint32_t(m_nAlpha) << 24);
    }
    WriteElementColours();
}

void ZWINOBJ::SetColor(uint32_t word) { SetColor(word, false); }

void ZWINOBJ::SetColor(const float* rgb)
{
    const uint32_t r = uint32_t(rgb[0] * 65535.996f) & 0xFF0000u;
    const uint32_t g = uint32_t(rgb[1] * 255.99998f) & 0x00FF00u;
    const uint32_t b = uint32_t(rgb[2] * 0.99999994f) & 0x0000FFu;
    SetColor(r | g | b);
}

void ZWINOBJ::SetAlpha(unsigned char alpha)
{
    // Bit 0 of the draw word follows the alpha: cleared at 255, set below it. A normal object at
    // alpha 128 goes from 0x16C010 to 0x16C011, the word of DRAWMODE_TRANS, and back at 255.
    // GetDrawMode is asked first because the field may still hold an enum value, where bit 0 would
    // mean something else.
    const uint32_t mode = GetDrawMode();
    if (alpha == 255) {
        if (mode & 1)
            SetDrawMode(mode & ~1u, -1);
    } else if (!(mode & 1)) {
        SetDrawMode(mode | 1u, -1);
    }
    m_nAlpha = alpha;
    m_lColor = (m_lColor & 0x00FFFFFFu) | (uint32_t(alpha) << 24);
    WriteElementColours();
}

uint32_t ZWINOBJ::CalcDrawMode(int mode, int /*alpha*/)
{
    // SUB and MUL have no render word of their own and draw as NORMAL.
    switch (mode) {
    case DRAWMODE_ADD:
        return kDrawAdd;
    case DRAWMODE_TRANS:
        return kDrawTrans;
    case DRAWMODE_OPACITY:
        return kDrawOpacity;
    case DRAWMODE_HARDOPACITY:
        return kDrawHardOpacity;
    default:
        return kDrawNormal;
    }
}

uint32_t ZWINOBJ::GetDrawMode()
{
    // The field has two meanings told apart by size: 0 to 6 is an EDrawMode value, anything larger
    // is already a render word and passes unchanged.
    return m_lDrawMode <= 6 ? CalcDrawMode(int(m_lDrawMode), m_nAlpha) : m_lDrawMode;
}

void ZWINOBJ::SetDrawMode(uint32_t word, int alpha)
{
    // An alpha of -1 means take the word as it is; any other value forces bit 0 on, whatever the
    // alpha is.
    m_lDrawMode = alpha != -1 ? (word | 1u) : word;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    for (unsigned i = 0; prims && m_pPrimList && i < m_nSpriteArrays; ++i) {
        unsigned char* record = prims->GetPrimData(m_pPrimList[i]);
        if (!record)
            continue;
        // The draw word lies at byte 16 of the raw prim record; memcpy reads and writes it without
        // relying on alignment.
        uint32_t current;
        std::memcpy(&current, record + 16, 4);
        // A prim whose word has bit 4 keeps the word's 0xC000 bits. They are set, not added: the
        // render words carry them already, and a carry into bit 16 would switch the prim's
        // colour writes off.
        const uint32_t stored = (current & 0x10) ? (m_lDrawMode | 0xC000u) : m_lDrawMode;
        std::memcpy(record + 16, &stored, 4);
    }
}

// SetDrawModeEnum only stores a number. This turns it into a render word and writes it to the
// prims; a second call finds a word and changes nothing in the field.
void ZWINOBJ::SetDrawing() { SetDrawMode(GetDrawMode(), -1); }

// ---------------------------------------------------------------------------------------------
// Placement setters

void ZWINOBJ::SetPos(float x, float y, float z)
{
    const float position[3] = {x, y, z};
    SetPos(position);
}

void ZWINOBJ::SetPos(const float* position)
{
    float current[3];
    GetPos(current);
    // The early return keeps the cached placement when nothing moved. The comparison is of bytes,
    // so 0.0 and -0.0 count as different, which costs just one more placement.
    if (std::memcmp(current, position, sizeof current) == 0)
        return;
    ZSTDOBJ::SetPos(position);
    m_nFlags |= kFlagChanged;
}

void ZWINOBJ::SetMat(const float* matrix)
{
    float current[9];
    GetMat(current);
    if (std::memcmp(current, matrix, sizeof current) == 0)
        return;
    ZSTDOBJ::SetMat(matrix);
    m_nFlags |= kFlagChanged;
}

void ZWINOBJ::SetScale(const float* scale, bool /*flag*/)
{
    if (scale[0] == m_vScale[0] && scale[1] == m_vScale[1])
        return;
    m_vScale[0] = scale[0];
    m_vScale[1] = scale[1];
    m_nFlags |= kFlagChanged;
    // CalcCenSize scales the bounds and derives the alignment offset from them, so a new scale
    // makes both stale, as well as the box of the group above.
    RecalcMaxMin();
}

void ZWINOBJ::SetAlignment(unsigned char alignment)
{
    if (alignment == m_nAlignment)
        return;
    m_nAlignment = alignment;
    m_nFlags |= kFlagChanged;
    RecalcMaxMin();
}

void ZWINOBJ::Hide(bool hide) { ZSTDOBJ::Hide(hide); }

// ---------------------------------------------------------------------------------------------
// Life cycle

void ZWINOBJ::ClassInit()
{
    ZSTDOBJ::ClassInit();
    float identity[9];
    mreset(identity);
    SetMatSimple(identity);
    SetDrawing();
}

void ZWINOBJ::LoadInit()
{
    float identity[9];
    mreset(identity);
    SetMatSimple(identity);
    SetDrawing();
}

void ZWINOBJ::LoadSave(ISerializerStream& stream, bool save)
{
    ZSTDOBJ::LoadSave(stream, save);
    // The flag is one bit of m_nFlags, so it travels through a local bool. It is put back before
    // the geometry is exchanged, so a subclass's LoadSaveGeometry can already rely on it.
    bool isStatic = (m_nFlags & kFlagStaticSprites) != 0;
    stream.Exchange("m_bStaticSprites", isStatic);
    if (!save)
        SetStaticSprites(*this, isStatic);
    LoadSaveGeometry(stream, save);
}

void ZWINOBJ::LoadSaveGeometry(ISerializerStream& /*stream*/, bool save)
{
    if (save)
        return;
    // The loaded object rebuilds its geometry; what the fields name belongs to no one now.
    m_pElements = nullptr;
    m_nElements = 0;
    m_pPrimList = nullptr;
    m_pSpriteArrays = nullptr;
    m_nSpriteArrays = 0;
}

bool ZWINOBJ::PostLoad(ISerializerStream& stream)
{
    // A loaded priority is held to 16, the value a new object starts with; SetPriority itself has
    // no such limit.
    if (m_nPriority > 16)
        m_nPriority = 16;
    return ZSTDOBJ::PostLoad(stream);
}

void ZWINOBJ::CopyData(const ZGEOM* source)
{
    ZSTDOBJ::CopyData(source);
    // A source of another class gives its base data only, and this object keeps its own geometry.
    if (!source || !source->IsA<ZWINOBJ>())
        return;
    const auto* from = static_cast<const ZWINOBJ*>(source);
    // Has to come before the flag and the pointers are overwritten, because the old flag tells
    // whether the old elements are owned.
    RemoveGeometry();
    m_lColor = from->m_lColor;
    m_vScale[0] = from->m_vScale[0];
    m_vScale[1] = from->m_vScale[1];
    m_lDrawMode = from->m_lDrawMode;
    m_nType = from->m_nType;
    m_nAlpha = from->m_nAlpha;
    m_nAlignment = from->m_nAlignment;
    m_vAlignOffset[0] = from->m_vAlignOffset[0];
    m_vAlignOffset[1] = from->m_vAlignOffset[1];
    const bool shared = (from->m_nFlags & kFlagStaticSprites) != 0;
    if (shared) {
        // Static sprites share the source's block, which must therefore outlive this copy;
        // otherwise the copy gets a block of its own.
        m_pElements = from->m_pElements;
        m_nFlags |= kFlagStaticSprites;
    } else {
        m_nFlags &= uint8_t(~kFlagStaticSprites);
        m_pElements = from->m_nElements ? ZPrimControlBase::AllocSpriteArrayUV(from->m_nElements) : nullptr;
        if (m_pElements)
            std::memcpy(static_cast<void*>(m_pElements), from->m_pElements, from->m_nElements * sizeof *m_pElements);
    }
    // With no elements, or when the allocation fails, the count is 0 and the sprite arrays below
    // are not built.
    m_nElements = m_pElements ? from->m_nElements : 0;
    const unsigned count = from->m_nSpriteArrays;
    if (count && m_pElements) {
        m_pPrimList = ZPrimControlBase::AllocPrimList(count);
        m_pSpriteArrays = ZPrimControlBase::AllocSpriteArrays(count);
        if (m_pPrimList && m_pSpriteArrays) {
            m_nSpriteArrays = uint16_t(count);
            for (unsigned i = 0; i < count; ++i) {
                const SSpriteArray& a = from->m_pSpriteArrays[i];
                // The source's pointers lead into its own block, so the start is carried over as
                // an index: an array that begins at element 12 there begins at element 12 of the
                // block here.
                const auto index = static_cast<const SSpriteArrayElementUV*>(a.m_pElements) - from->m_pElements;
                m_pSpriteArrays[i].m_lCount = a.m_lCount;
                m_pSpriteArrays[i].m_lFlags = a.m_lFlags;
                m_pSpriteArrays[i].m_pElements = m_pElements + index;
                ZPrimControlBase* prims = ZPrimControlBase::Instance();
                // Prims are never shared, even with static sprites. The source's record only
                // supplies the texture at byte 4 and the draw word at byte 16 for a new prim;
                // without a record both stay 0.
                unsigned char* record = prims ? prims->GetPrimData(from->m_pPrimList[i]) : nullptr;
                uint16_t texture = 0;
                uint32_t word = 0;
                if (record) {
                    std::memcpy(&texture, record + 4, 2);
                    std::memcpy(&word, record + 16, 4);
                }
                m_pPrimList[i] = CreateSpriteArray(texture, word, 5);
                m_pSpriteArrays[i].m_lPrim = m_pPrimList[i];
            }
        }
    }
    // No real position equals 1e38, so the first Draw sees a move and computes the placement in
    // place of the blank one set here.
    for (float& v : m_vLastDrawPos)
        v = 1e38f;
    mreset(m_PlacedMat);
    std::memset(m_PlacedPos, 0, sizeof m_PlacedPos);
    std::memset(m_PlacedScale, 0, sizeof m_PlacedScale);
}

uint16_t ZWINOBJ::GetTexture(int i) const
{
    // The desktop's system interface always has the texture ids in the prim records.
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    // An index out of range and an object without prims both answer 0, as does a prim without a
    // record below.
    if (!prims || !m_pPrimList || i < 0 || i >= m_nSpriteArrays)
        return 0;
    const unsigned char* record = prims->GetPrimData(m_pPrimList[i]);
    if (!record)
        return 0;
    uint16_t texture;
    std::memcpy(&texture, record + 4, 2);
    return texture;
}

void ZWINOBJ::GetScreenPos(float* out) const
{
    out[0] = out[1] = out[2] = 0.0f;
    int depth = 0;
    // Starts at the object's own record, so an object at (10, 5) in a group at (100, 50) gives
    // (110, 55). Rotation and scale of the groups are not applied, and the walk stops after 256
    // records.
    for (const ZBaseGeom* r = m_pBaseGeom; r && depth < 256; r = r->m_pParent, ++depth) {
        for (int i = 0; i < 3; ++i)
            out[i] += r->m_Pos[i];
    }
}
