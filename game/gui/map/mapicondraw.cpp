// The map's icon drawer: its lists, the icon animation and texture rectangles, the sprites of
// one view, the labels, and its saved block.
#include "game/gui/map/mapicondraw.h"

#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/proptemplate.h"
#include "engine/foundation/reftab.h"
#include "engine/foundation/serializer.h"
#include "engine/foundation/sysinterface.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/charobj.h"
#include "game/gui/toolkit/guiscene.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

KVN_GEOM_CLASS_DEFINE(CMapIconDraw, CMapIconDraw::kClass, "ZSTDOBJ")

namespace {

// The registration is a side effect of initialising this constant at program start; the value
// itself is not needed.
const bool s_bMapIconDrawRegistered = ZRegisterGeomClass<CMapIconDraw>();

constexpr char kDrawerValue[] = "rmapicondraw";
// The drawer's box: 30000 about the origin on every axis (a geom's size is its half extent), so
// a map camera over any part of a level sees it.
constexpr float kDrawerSize = 30000.0f;
constexpr float kCullBeyond = 0.6f;
constexpr uint8_t kIconSpriteRaw = 6;  // raw sprite elements
// The ones lie on the other diagonal: rows 0 0 1, 0 1 0 and 1 0 0. Code that builds a matrix here,
// such as the scaled one in DrawText, must keep that layout.
const float kIdentity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};

const RTP::ZPropertyBase s_TextObjects = {nullptr, nullptr, RTP::kSceneStream,
                                          RTP::kAccessor<CMapIconDraw::GetTextObjectsProperty,
                                                         CMapIconDraw::SetTextObjectsProperty>};

// Runs from 0 to 1 and starts in the middle. With a period of 0.6 it gives 0.5 at 0 s, 1 at 0.15 s
// and 0 at 0.45 s.
float Wave(float seconds, float period)
{
    const float phase = std::fmod(seconds, period) / period;
    return (std::sin(2.0f * float(M_PI) * phase) + 1.0f) * 0.5f;
}

bool StreamFailed(ISerializerStream& stream)
{
    // The cast holds only for a loading stream, so IsSaving has to be tested first.
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

// A raw block of exactly size bytes, or false (a block the stream says has another size, or a
// failed stream).
bool LoadExactRaw(ISerializerStream& stream, const char* name, void* data, unsigned size)
{
    stream.ExchangeRaw(stream.GetToken(name), data, size);
    auto& in = static_cast<IInputSerializerStream&>(stream);
    unsigned stored = 0;
    // When the stream can't tell the stored size, only its failure state decides.
    if (in.LastRawSize(stored) && stored != size)
        return false;
    return !in.IsFailed();
}

bool TerminatedText(const char* text, size_t size)
{
    // The search is bounded by size, so an array without a terminator is not read past its end.
    return std::memchr(text, 0, size) != nullptr;
}

}  // namespace

const RTP::ZPropertyInfo CMapIconDraw::Info = {&s_TextObjects, &ZSTDOBJ::Info, "CMapIconDraw"};

CMapIconDraw::CMapIconDraw(const char* name, ZBaseGeom* record)
    : ZSTDOBJ(name, record)
{
}

CMapIconDraw::~CMapIconDraw()
{
    if (m_pArrays)
        ZPrimControlBase::FreeSpriteArrays(m_pArrays, MapIcon::kTypes);
    delete[] m_pElements;
    // The entry is removed only while it still points to this drawer, so one registered later
    // under the same name keeps its place.
    if (GuiSceneGeom(kDrawerValue) == this)
        RemoveGuiSceneGeom(kDrawerValue);
}

void CMapIconDraw::SetTextObjectsProperty(CMapIconDraw& o, const REFTAB32& value)
{
    o.SetTextObjects(value);
}

void CMapIconDraw::GetTextObjectsProperty(CMapIconDraw&, REFTAB32&) {}

CMapIconDraw* CMapIconDraw::Current()
{
    ZGEOM* geom = GuiSceneGeom(kDrawerValue);
    // The class is checked before the cast, so a geom of another class under this name gives null.
    return geom && geom->IsA<CMapIconDraw>() ? static_cast<CMapIconDraw*>(geom) : nullptr;
}

void CMapIconDraw::ClassInit()
{
    ZSTDOBJ::ClassInit();
    const float origin[3] = {};
    SetMatPos(kIdentity, origin);
    CalcCenSize();
    AllocIconSprites();
    // Registering comes last, so Current() finds a drawer whose box and sprites are set up.
    SetGuiSceneGeom(kDrawerValue, this);
}

// The radius must reach the corners of the box: sqrt(3) * 30000 is about 51961.5, and 1 is added
// as margin.
void CMapIconDraw::CalcCenSize()
{
    const float origin[3] = {};
    const float size[3] = {kDrawerSize, kDrawerSize, kDrawerSize};
    m_pBaseGeom->SetCen(origin);
    m_pBaseGeom->SetSize(size);
    // The views cull by the bounding sphere.
    m_pBaseGeom->SetRadius(std::sqrt(3.0f) * kDrawerSize + 1.0f);
}

// Can be called again: arrays, elements and materials are created only if they are not there yet,
// while the vertices and the array entries are reset each time.
void CMapIconDraw::AllocIconSprites()
{
    if (!m_pArrays)
        m_pArrays = ZPrimControlBase::AllocSpriteArrays(MapIcon::kTypes);
    if (!m_pElements)
        m_pElements = new SSpriteArrayElementRaw[kMaxIcons];
    for (int i = 0; i < kMaxIcons; ++i)
        m_pElements[i].ResetVerticies();
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    if (prims && !m_alMaterials[0]) {
        // The icons take the texture and draw word of the drawer's own primitive.
        const unsigned char* record = m_pBaseGeom->m_lPrim ? prims->GetPrimData(m_pBaseGeom->m_lPrim) : nullptr;
        uint16_t texture = 0;
        uint32_t word = 0;
        if (record) {
            // Texture and draw word are copied out of the raw record at bytes 4 and 16. Without a
            // record both stay 0.
            std::memcpy(&texture, record + 4, 2);
            std::memcpy(&word, record + 16, 4);
        }
        for (uint32_t& material : m_alMaterials)
            material = prims->CreateSpriteArray(texture, word, kIconSpriteRaw, false);
    }
    if (m_pArrays)
        for (int t = 0; t < MapIcon::kTypes; ++t) {
            // Every array starts empty at the head of the one shared element pool; DrawIcons
            // points it at its own run of sprites.
            m_pArrays[t].m_lCount = 0;
            m_pArrays[t].m_pElements = m_pElements;
            m_pArrays[t].m_lPrim = m_alMaterials[t];
        }
}

// Appends to the list. References that don't resolve to a ZCHAROBJ are passed over without using
// up a slot, so the slots count accepted objects, not table rows.
void CMapIconDraw::SetTextObjects(const REFTAB32& table)
{
    for (int i = 0; i < table.Count(); ++i) {
        ZGEOM* geom = ZGEOM::RefToPtr(table.GetRefNr(i));
        if (geom && geom->IsA<ZCHAROBJ>())
            AddTextObject(static_cast<ZCHAROBJ*>(geom));
    }
}

void CMapIconDraw::AddTextObject(ZCHAROBJ* text)
{
    if (!text || m_iTextObjects >= kMaxTextObjects)
        return;
    // The object is hidden in the scene because DrawText draws it itself through DrawRaw.
    text->Hide(true);
    m_apTextObjects[m_iTextObjects++] = text;
}

// Returns the icon's held placement, which is not set here: the caller fills it in, and DrawIcons
// eases on from there towards the object. Null means a full list or a type out of range. The
// pointer leads into the drawer's own list, so a later load overwrites what it points to.
CMapIconDraw::SMatPos* CMapIconDraw::AddIcon(int type, uint64_t geom)
{
    if (m_Icons.m_lCount >= uint32_t(kMaxIcons) || type < 0 || type >= MapIcon::kTypes)
        return nullptr;
    SIcon& icon = m_Icons.m_aIcons[m_Icons.m_lCount++];
    icon.m_eType = uint32_t(type);
    icon.m_lPad = 0;
    icon.m_rGeom = geom;
    return &icon.m_MatPos;
}

bool CMapIconDraw::AddText(const SMapText* text)
{
    if (!text || m_Texts.m_lCount >= uint32_t(kMaxTexts))
        return false;
    // Label and text object are paired by slot number. A label beyond the last text object is
    // still kept and saved, but DrawText does not reach it.
    const int slot = int(m_Texts.m_lCount++);
    SMapText& kept = m_Texts.m_aTexts[slot];
    kept = *text;
    // The copied array may come without a terminator, and the load rejects labels that lack one.
    kept.m_szText[SMapText::kText - 1] = '\0';
    ZCHAROBJ* object = slot < m_iTextObjects ? m_apTextObjects[slot] : nullptr;
    if (object) {
        object->SetDrawMode(0x60012, -1);
        // After '%' the text is literal, so "%Exit" shows "Exit"; otherwise it is a resource id.
        if (kept.m_szText[0] == '%')
            object->SetText(kept.m_szText + 1);
        else
            object->SetTextId("", kept.m_szText);
    }
    return true;
}

// The mode bits combine, and size and offset are changed in place, so the caller must pass fresh
// values each time. Scale and big together at the top of the wave give 1.25 * 1.5 = 1.875 times
// the size.
void CMapIconDraw::CalcAnimValues(uint32_t mode, float& size, float& offset, uint32_t& colour, float seconds) const
{
    if (mode & MapIcon::kAnimScale)
        size *= 0.75f + 0.5f * Wave(seconds, 0.6f);
    if (mode & MapIcon::kAnimBig)
        size *= 1.5f;
    if (mode & MapIcon::kAnimSmall)
        size *= 0.75f;
    if (mode & MapIcon::kAnimJump)
        offset += 10.0f * m_fScale * Wave(seconds, 0.7f);
    uint8_t bytes[4];
    std::memcpy(bytes, &colour, 4);
    // The top value is 63, not 255: the wave runs from 25 to 255, and the shift by two turns that
    // into 6 to 63. The colour passed in loses its own alpha.
    if (mode & MapIcon::kAnimAlpha)
        bytes[3] = uint8_t((int(25.0f + 230.0f * Wave(seconds, 1.0f)) >> 2) & 63);
    // Moves the three colour bytes towards 255 and never past it: a byte of 55 at s = 0.5 becomes
    // 55 + 100 = 155.
    if (mode & MapIcon::kAnimSaturation) {
        const float s = Wave(seconds, 2.1f);
        for (int i = 0; i < 3; ++i)
            bytes[i] = uint8_t(bytes[i] + int(std::floor(s * float(255 - bytes[i]))));
    }
    std::memcpy(&colour, bytes, 4);
}

void CMapIconDraw::CalcAnimValues(uint32_t mode, float& size, float& offset, uint32_t& colour) const
{
    // The clock value is divided by 1024 to get seconds, so 512 is half a second. Without a system
    // interface the time stays 0 and the animations stand still at mid-wave.
    const float seconds = g_pSysInterface ? float(g_pSysInterface->m_SystemTime.secs) / 1024.0f : 0.0f;
    CalcAnimValues(mode, size, offset, colour, seconds);
}

// Turns the icon's texture rectangle about its own centre by the direction (dx, dz). With (0, 1)
// it is not turned: U 64, V 0 and a size of 32 by 32 give u from 0.25 to 0.375 and v from 0 to
// 0.125. A direction too short to normalise is treated as (0, 1), which avoids dividing by almost
// zero.
void CMapIconDraw::CreateUV(const SIconDef& def, float dx, float dz, float uv[4][2])
{
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length < 1.0f / 8192.0f) {
        dx = 0.0f;
        dz = 1.0f;
    } else {
        dx /= length;
        dz /= length;
    }
    const float a = float(def.m_nW) / 512.0f;
    // Dividing by 512 gives half the height in a 256 texture. A negative height keeps its sign
    // here and so mirrors the picture, while DrawIcons uses its absolute value for the sprite.
    const float b = float(def.m_nH) / 512.0f;
    const float corners[4][2] = {{-a, b}, {a, b}, {a, -b}, {-a, -b}};
    for (int i = 0; i < 4; ++i) {
        const float cx = corners[i][0], cy = corners[i][1];
        uv[i][0] = cx * dz + cy * dx + a + float(def.m_nU) / 256.0f;
        uv[i][1] = cy * dz - cx * dx + b + float(def.m_nV) / 256.0f;
    }
}

// Goes through the whole icon list once per type, so that the sprites of one type lie side by side
// in the pool and can go out as one array with that type's material. Returns the number of sprites
// written for this view.
int CMapIconDraw::DrawIcons(const ZCameraSpace* space, void* drawBuffer, float step)
{
    std::fill(std::begin(m_aiDrawn), std::end(m_aiDrawn), 0);
    // The share of the remaining way covered in this step: 0.05 s covers a tenth, and from half a
    // second on the icon lands on its object.
    const float f = std::min(1.0f, 2.0f * step);
    int written = 0;
    const int count = int(std::min<uint32_t>(m_Icons.m_lCount, kMaxIcons));
    for (int type = 0; type < MapIcon::kTypes; ++type) {
        const SIconDef& def = s_aIconDefs[type];
        const int first = written;
        float size = m_fScale * 40.0f;
        float offset = 0.0f;
        uint32_t colour = MapIconColorWord(def);
        bool any = false;
        for (int i = 0; i < count; ++i) {
            SIcon& icon = m_Icons.m_aIcons[i];
            if (int(icon.m_eType) != type)
                continue;
            // Worked out once per type, at its first icon. Calling it for each icon would multiply
            // size again and again; this way all icons of a type also pulse together.
            if (!any) {
                CalcAnimValues(def.m_lAnim, size, offset, colour);
                any = true;
            }
            SMatPos& held = icon.m_MatPos;
            ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(icon.m_rGeom));
            float drawMat[9];
            // If the object no longer resolves, the icon stays at its last held place and is still
            // drawn.
            if (geom) {
                float mat[9], pos[3];
                mreset(mat);  // its own frame, carried to the root
                geom->GetRootMat(mat);
                geom->GetWorldPosition(pos);
                if (def.m_bRotate)
                    for (int k = 0; k < 9; ++k)
                        held.m_mMat[k] += (mat[k] - held.m_mMat[k]) * f;
                for (int k = 0; k < 3; ++k)
                    held.m_vPos[k] += (pos[k] - held.m_vPos[k]) * f;
            }
            if (def.m_bRotate) {
                std::memcpy(drawMat, held.m_mMat, sizeof drawMat);
                // Negates the first and last rows. Of the result only elements 0 and 2 are used,
                // as the direction for CreateUV.
                for (int k : {0, 1, 2, 6, 7, 8})
                    drawMat[k] = -drawMat[k];
            } else {
                // Elements 0 and 2 are now 0 and 1, the direction that leaves the texture
                // unturned.
                std::memcpy(drawMat, kIdentity, sizeof drawMat);
                held.m_mMat[0] = 0.0f;
                held.m_mMat[1] = 0.0f;
                held.m_mMat[2] = 1.0f;
            }
            // The easing has already run here, so icons outside the view, or drawn without one,
            // keep following their objects.
            if (!space || !m_pElements || written >= kMaxIcons)
                continue;
            // The sprite lies flat on the map, centred on the object (its z raised by the jump).
            float mat[9];
            std::memcpy(mat, kIdentity, sizeof mat);
            float centre[3] = {held.m_vPos[0], held.m_vPos[1], held.m_vPos[2] + offset};
            // Changes centre in place to camera space, which the projection below and the stored
            // sprite centre both rely on.
            space->TransformInversMatPos(mat, centre);
            float screen[2];
            space->Proj2D(screen, centre);
            // Only the centre is tested, not the sprite's edges.
            if (std::fabs(screen[0]) > kCullBeyond || std::fabs(screen[1]) > kCullBeyond)
                continue;
            SSpriteArrayElementRaw& e = m_pElements[written++];
            std::memcpy(e.m_vCentre, centre, sizeof centre);
            const float hw = size * 0.5f;
            // Height follows the proportions of the texture rectangle: at size 40, a 32 by 64 icon
            // gets half extents of 20 and 40.
            const float hh = size * float(std::abs(def.m_nH)) / float(def.m_nW) * 0.5f;
            const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int c = 0; c < 4; ++c) {
                e.m_aCorner[c][0] = signs[c][0] * hw;
                e.m_aCorner[c][1] = signs[c][1] * hh;
                e.m_aCorner[c][2] = 0.0f;
                e.m_alColour[c] = colour;
            }
            CreateUV(def, drawMat[0], drawMat[2], e.m_aUV);
            e.m_fScaleX = e.m_fScaleY = 1.0f;
        }
        m_aiDrawn[type] = written - first;
        if (m_aiDrawn[type] && m_pArrays && drawBuffer && m_alMaterials[type]) {
            SSpriteArray& array = m_pArrays[type];
            // The array covers just this type's run, from first on. With nothing drawn, no call is
            // made and the array keeps its earlier values.
            array.m_pElements = m_pElements + first;
            array.m_lCount = uint32_t(m_aiDrawn[type]);
            // The centres are in camera space already and the drawer's group draws in camera
            // space (the map sets its 0x400 mode bit): the sprites go with the identity.
            static const float kNoShift[3] = {0.0f, 0.0f, 0.0f};
            static_cast<ZDrawBuffer*>(drawBuffer)->DrawSpriteArray(int32_t(m_alMaterials[type]),
                                                                   reinterpret_cast<uint32_t*>(&array), kIdentity,
                                                                   kNoShift, 8, true, 0);
        }
    }
    return written;
}

void CMapIconDraw::DrawText(const ZCameraSpace* space, void* drawBuffer)
{
    const int count = int(std::min<uint32_t>(m_Texts.m_lCount, kMaxTexts));
    for (int i = 0; i < count && i < m_iTextObjects; ++i) {
        const SMapText& text = m_Texts.m_aTexts[i];
        ZCHAROBJ* object = m_apTextObjects[i];
        ZGEOM* geom = ZGEOM::RefToPtr(static_cast<unsigned long>(text.m_rGeom));
        if (!object || !geom)
            continue;
        float at[3];
        geom->GetWorldPosition(at);
        float size = m_fScale * text.m_fSize;
        float offset = 0.0f;
        // Starts fully opaque whatever alpha the label holds; the alpha animation below may still
        // replace it.
        uint32_t colour = text.m_lColor | 0xFF000000u;
        float bound[3] = {};
        object->GetSize(bound);
        // The bounds act as half extents: a label 30 wide by that measure moves 30 to be centred
        // and 60 to end at its point. The legend case is a fixed shift of 32 that ignores the
        // scale.
        switch (text.m_eAlignment) {
        case MapIcon::kAlignCenter: at[0] -= size * bound[0]; break;
        case MapIcon::kAlignRight: at[0] -= 2.0f * size * bound[0]; break;
        case MapIcon::kAlignTop: at[1] += size * bound[1]; break;
        case MapIcon::kAlignBottom: at[1] -= size * bound[1]; break;
        case MapIcon::kAlignLeftLegend: at[0] += 32.0f; break;
        default: break;
        }
        // Comes after the alignment, so a pulsing size does not make the anchor point wander.
        CalcAnimValues(text.m_lAnim, size, offset, colour);
        at[2] += offset;
        if (!space || !drawBuffer)
            continue;
        float mat[9] = {0, 0, size, 0, size, 0, size, 0, 0};
        // A throwaway matrix: the call needs one, but only the transformed position is used, and
        // the text is drawn with the unturned mat.
        float cam[9];
        std::memcpy(cam, kIdentity, sizeof cam);
        space->TransformInversMatPos(cam, at);
        object->SetColor(colour, true);
        object->DrawRaw(static_cast<ZDrawBuffer*>(drawBuffer), mat, at, 100);
    }
}

bool CMapIconDraw::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    const int32_t now = g_pSysInterface ? g_pSysInterface->m_SystemTime.secs : 0;
    // The first call has no earlier time and gets step 0, so nothing moves. A second view in the
    // same tick also gets 0, which keeps icons from easing twice.
    const float step = m_lLastTicks < 0 ? 0.0f : float(now - m_lLastTicks) / 1024.0f;
    m_lLastTicks = now;
    const auto* space = static_cast<const ZCameraSpace*>(cameraSpace);
    DrawIcons(space, drawBuffer, step);
    DrawText(space, drawBuffer);
    return false;
}

void CMapIconDraw::LoadSave(ISerializerStream& stream, bool save)
{
    ZSTDOBJ::LoadSave(stream, save);
    if (save) {
        // The counts are clamped because the load rejects a block whose count is beyond its limit.
        m_Icons.m_lCount = std::min<uint32_t>(m_Icons.m_lCount, kMaxIcons);
        m_Texts.m_lCount = std::min<uint32_t>(m_Texts.m_lCount, kMaxTexts);
        stream.ExchangeRaw(stream.GetToken("Icons"), &m_Icons, sizeof m_Icons);
        stream.ExchangeRaw(stream.GetToken("Texts"), &m_Texts, sizeof m_Texts);
        int32_t objects = m_iTextObjects;
        stream.Exchange("numtextobjects", objects);
        for (int i = 0; i < m_iTextObjects; ++i) {
            ZCHAROBJ* object = m_apTextObjects[i];
            // An empty slot is written as reference 0 with length 0, so the objects after it keep
            // their slot numbers.
            RTP::SaveRef(stream, "textob", object ? object->GetRef() : 0);
            const char* text = object ? object->GetText() : "";
            // Cut to kTextRead - 1, the longest text the load accepts. For length 0 no "charstr"
            // is written, and the load skips it under the same condition.
            int32_t length = text ? int32_t(strnlen(text, kTextRead - 1)) : 0;
            stream.Exchange("strlen", length);
            if (length > 0)
                stream.ExchangeRaw(stream.GetToken("charstr"), const_cast<char*>(text), unsigned(length));
        }
        return;
    }
    // A load is taken as a whole: anything out of bounds leaves the drawer empty. What the stream
    // holds is read to its end all the same (within the limits below, beyond which nothing could
    // be stepped over), so the objects saved after the drawer are read from their place.
    constexpr int32_t kMaxStepObjects = 4096;
    constexpr int32_t kMaxStepText = 1 << 16;
    // Read into temporary blocks, so the members stay untouched until every check has passed.
    auto icons = std::make_unique<SIconBlock>();
    auto texts = std::make_unique<STextBlock>();
    bool ok = LoadExactRaw(stream, "Icons", icons.get(), sizeof *icons) &&
              LoadExactRaw(stream, "Texts", texts.get(), sizeof *texts);
    const char* why = ok ? nullptr : "a block of the wrong size";
    // Remembers that both blocks had the right size. Bad contents found later clear ok but not
    // this, and the text objects are then still read past.
    const bool inStep = ok;
    if (ok && (icons->m_lCount > uint32_t(kMaxIcons) || texts->m_lCount > uint32_t(kMaxTexts))) {
        ok = false;
        why = "a count out of range";
    }
    for (uint32_t i = 0; ok && i < icons->m_lCount; ++i)
        if (icons->m_aIcons[i].m_eType >= uint32_t(MapIcon::kTypes)) {
            ok = false;
            why = "an icon type out of range";
        }
    // Only labels within the count are checked; what lies in the unused slots does not matter.
    for (uint32_t i = 0; ok && i < texts->m_lCount; ++i)
        if (!TerminatedText(texts->m_aTexts[i].m_szText, SMapText::kText)) {
            ok = false;
            why = "an unterminated label";
        }
    int32_t objects = 0;
    if (inStep) {
        stream.Exchange("numtextobjects", objects);
        // Two limits apply: a count above kMaxTextObjects but not above 4096 rejects the save yet
        // is still stepped through, while a larger one sets objects to 0 and skips the loop.
        if (StreamFailed(stream) || objects < 0 || objects > kMaxStepObjects) {
            ok = false;
            why = "a text-object count out of range";
            objects = 0;
        } else if (ok && objects > kMaxTextObjects) {
            ok = false;
            why = "a text-object count out of range";
        }
    }
    struct SReadText {
        ZCHAROBJ* m_pObject;
        std::vector<char> m_Text;
    };
    std::vector<SReadText> read;
    for (int32_t i = 0; i < objects && !StreamFailed(stream); ++i) {
        const unsigned long ref = RTP::LoadRef(stream, "textob");
        int32_t length = 0;
        stream.Exchange("strlen", length);
        if (StreamFailed(stream) || length < 0 || length > kMaxStepText) {
            ok = false;
            why = "a text length out of range";
            break;
        }
        // Too long to accept but short enough to step over: the text is read below to move the
        // stream on, then dropped.
        if (length >= kTextRead && ok) {
            ok = false;
            why = "a text length out of range";
        }
        // One extra zero byte keeps the text terminated, as the stream holds only its characters.
        SReadText entry{nullptr, std::vector<char>(size_t(length) + 1, '\0')};
        if (length > 0 && !LoadExactRaw(stream, "charstr", entry.m_Text.data(), unsigned(length))) {
            ok = false;
            why = "a text of the wrong size";
            break;
        }
        if (!ok)
            continue;
        entry.m_Text[size_t(length)] = '\0';
        ZGEOM* geom = ZGEOM::RefToPtr(ref);
        // A reference that does not resolve still takes an entry, with a null object, so text
        // object i stays paired with label i.
        entry.m_pObject = geom && geom->IsA<ZCHAROBJ>() ? static_cast<ZCHAROBJ*>(geom) : nullptr;
        read.push_back(std::move(entry));
    }
    if (!ok) {
        SDL_Log("map: icon drawer save rejected (%s); the drawer starts empty", why);
        Clear();
        return;
    }
    // From here on the load is accepted. Entries can't overrun the array, since ok also means the
    // count was at most kMaxTextObjects.
    m_Icons = *icons;
    m_Texts = *texts;
    m_iTextObjects = 0;
    std::fill(std::begin(m_apTextObjects), std::end(m_apTextObjects), nullptr);
    for (SReadText& entry : read) {
        m_apTextObjects[m_iTextObjects++] = entry.m_pObject;
        if (entry.m_pObject)
            entry.m_pObject->SetText(entry.m_Text.data());
    }
}
