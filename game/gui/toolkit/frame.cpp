/*
 * Turns one or nine source objects into the textured quads of a window frame. A change of inner
 * size, or PostClassInit, leads to the virtual CreateGeometry, which drops the old quads, resolves
 * the piece refs, allocates quads, fills them and ends in FinishGeometry. Both classes share the
 * piece refs, the inner size and m_iPieceSize, which is written during a build and read afterwards
 * by ZFRAME::SetOuterSize. ZFRAME centres its quads on the inner area, while ZCUSTOMFRAME puts the
 * origin at the inner area's top left corner.
 */
#include "game/gui/toolkit/frame.h"

#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/render/texturebase.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"
#include "game/gui/toolkit/guiwindows.h"
#include "game/gui/toolkit/winfaces.h"
#include "game/gui/toolkit/winpic.h"

#include <SDL3/SDL_log.h>

KVN_GEOM_CLASS_DEFINE(ZFRAME, ZFRAME::kClass, "ZWINOBJ")
KVN_GEOM_CLASS_DEFINE(ZCUSTOMFRAME, ZCUSTOMFRAME::kClass, "ZFRAME")

namespace {

// Registration runs as a side effect of initialising this constant; ZCUSTOMFRAME is registered
// only when ZFRAME succeeded.
const bool s_bFramesRegistered = ZRegisterGeomClass<ZFRAME>() && ZRegisterGeomClass<ZCUSTOMFRAME>();

using RTP::kAccessor;
using RTP::kMember;
constexpr unsigned kBoth = RTP::kSceneStream | RTP::kSaveStream;

// Each property points to the one defined before it, so the chain runs width, height, pieces and
// Info has to start at the last one defined. The pieces belong to the scene stream only, the inner
// size to the save stream as well.
const RTP::ZPropertyBase s_FramePieces = {nullptr, nullptr, RTP::kSceneStream,
                                          kAccessor<ZFRAME::GetPiecesProperty, ZFRAME::SetPiecesProperty>};
const RTP::ZPropertyBase s_FrameHeight = {&s_FramePieces, nullptr, kBoth, kMember<&ZFRAME::m_iInnerHeight>};
const RTP::ZPropertyBase s_FrameWidth = {&s_FrameHeight, nullptr, kBoth, kMember<&ZFRAME::m_iInnerWidth>};

const RTP::ZPropertyBase s_CustomVertical = {nullptr, nullptr, RTP::kSceneStream,
                                             kMember<&ZCUSTOMFRAME::m_aiVertical>};
const RTP::ZPropertyBase s_CustomHorizontal = {&s_CustomVertical, nullptr, RTP::kSceneStream,
                                               kMember<&ZCUSTOMFRAME::m_aiHorizontal>};

// Placement (sx, sy) and stretch (ex, ey) of the nine pieces.
constexpr int kPlacement[ZFRAME::kPieces][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 0}, {1, 1, 0, 0}, {1, -1, 0, 0}, {0, -1, 2, 0},
                                                {-1, 0, 0, 2},  {0, 1, 2, 0},  {1, 0, 0, 2}, {0, 0, 2, 2}};

// The horizontal scale of the window manager above the frame (or the scene's), 1 without one.
float FrameScale(ZGEOM* frame)
{
    ZGEOM* parent = frame->ParentGroup();
    ZWINDOWS* windows = parent && parent->IsA<ZWINGROUP>() ? static_cast<ZWINGROUP*>(parent)->GetSystem() : nullptr;
    if (!windows)
        windows = ZWINDOWS::SceneWindows();
    return windows ? windows->m_fUIScale : 1.0f;
}

// One placed coordinate of a piece: centre and extent along one axis.
void PlaceAxis(int s, int e, float half, float odd, float halfP, float p, float& centre, float& extent)
{
    // An odd length has its middle on a half pixel, and odd shifts the pieces so that their edges
    // land on whole pixels. Length 101 with piece size 8 gives half 50.5 and odd 0.5: the low
    // piece is centred at -55 (-59 to -51), the stretched one at -0.5 (-51 to 50) and the high one
    // at 54 (50 to 58), without gaps. Length 100 gives -54, 0 and 54.
    centre = s < 0 ? float(s) * half - odd - halfP : (s > 0 ? halfP + float(s) * half - odd : 0.0f);
    extent = p;
    // A stretch of 2 times half the length covers the whole inner length, replacing the piece size
    // set above.
    if (e != 0) {
        extent = float(e) * half;
        centre -= odd;
    }
}

}  // namespace

const RTP::ZPropertyInfo ZFRAME::Info = {&s_FrameWidth, &ZWINOBJ::Info, "ZFRAME"};
const RTP::ZPropertyInfo ZCUSTOMFRAME::Info = {&s_CustomHorizontal, &ZFRAME::Info, "ZCUSTOMFRAME"};

void ZFRAME::GetPiecesProperty(ZFRAME&, REFTAB32&) { RTP::WriteOnlyProperty("ZFRAME pieces"); }

// Only stores the refs; the quads change at the next CreateGeometry. With four refs, pieces 0 to 3
// take them in order and pieces 4 to 8 all take the fourth.
void ZFRAME::SetPieces(const REFTAB& refs)
{
    const int n = refs.Count();
    if (n <= 0)
        return;
    for (int i = 0; i < kPieces; ++i)
        m_arPieces[i] = ZGEOMREF(refs.GetRefNr(i < n ? i : n - 1));
}

// Copies what describes the frame, not its quads or m_iPieceSize; a later CreateGeometry on the
// copy makes the quads and reads the size from picture pieces again.
void ZFRAME::CopyData(const ZGEOM* source)
{
    ZWINOBJ::CopyData(source);
    if (!source || !source->IsA<ZFRAME>())
        return;
    const auto* other = static_cast<const ZFRAME*>(source);
    for (int i = 0; i < kPieces; ++i)
        m_arPieces[i] = other->m_arPieces[i];
    m_iInnerWidth = other->m_iInnerWidth;
    m_iInnerHeight = other->m_iInnerHeight;
}

void ZFRAME::PostClassInit()
{
    ZWINOBJ::PostClassInit();
    SetDrawing();
    // A virtual call, so a ZCUSTOMFRAME builds its own kind of quads here.
    CreateGeometry();
}

void ZFRAME::SetSize(int width, int height)
{
    // Because of this test, calling SetSize with the current size does not pick up new pieces or a
    // new colour; that needs CreateGeometry itself.
    if (width == m_iInnerWidth && height == m_iInnerHeight)
        return;
    m_iInnerWidth = width;
    m_iInnerHeight = height;
    CreateGeometry();
}

void ZFRAME::SetOuterSize(int width, int height)
{
    // Uses the piece size left by the last build, or 8 before one. An outer width of 116 with
    // pieces of 8 gives an inner width of 100.
    SetSize(width - 2 * m_iPieceSize, height - 2 * m_iPieceSize);
}

uint16_t ZFRAME::PieceTexture(ZGEOM* piece, int32_t& size)
{
    // A picture knows its own size and texture. Other objects are asked through their primitive,
    // and 0 is the answer when there is no primitive control or no base record.
    if (piece->IsA<ZWINPIC>()) {
        auto* pic = static_cast<ZWINPIC*>(piece);
        size = int32_t(pic->m_lPicSize);
        return pic->GetTexture(0);
    }
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    return prims && piece->m_pBaseGeom ? prims->GetPrimTextureId(piece->m_pBaseGeom->m_lPrim, "*") : 0;
}

SSpriteArrayElementUV* ZFRAME::AllocQuads(uint32_t count)
{
    // Callers treat null as the end of the build, so a frame without live pieces simply stays
    // without quads.
    if (!count)
        return nullptr;
    SSpriteArrayElementUV* elements = ZPrimControlBase::AllocSpriteArrayUV(count);
    if (!elements)
        SDL_Log("gui: no sprite memory for the frame %s", GetName());
    return elements;
}

// Takes elements and textures as parallel arrays, entry i of both describing the same quad. The
// local table has room for kPieces entries, so count must not exceed nine.
void ZFRAME::FinishGeometry(SSpriteArrayElementUV* elements, const uint16_t* textures, uint32_t count,
                            uint32_t drawWord)
{
    STextureRef refs[kPieces];
    for (uint32_t i = 0; i < count; ++i)
        refs[i] = {textures[i], i};
    m_pElements = elements;
    m_nElements = uint16_t(count);
    m_nSpriteArrays = uint16_t(CreateWinFaces(refs, elements, m_pPrimList, m_pSpriteArrays, count, drawWord, this, nullptr));
    RecalcMaxMin();
    m_nFlags |= kFlagChanged;
}

void ZFRAME::CreateGeometry()
{
    RemoveGeometry();
    ZGEOM* pieces[kPieces];
    uint32_t count = 0;
    for (int i = 0; i < kPieces; ++i) {
        // A ref whose object is gone resolves to null and is left out just like an empty one, so
        // count is the number of live pieces.
        pieces[i] = m_arPieces[i] ? RefToPtr(m_arPieces[i]) : nullptr;
        count += pieces[i] ? 1 : 0;
    }
    SSpriteArrayElementUV* elements = AllocQuads(count);
    if (!elements)
        return;
    SetDrawing();
    uint16_t textures[kPieces];
    ZGEOM* last = nullptr;
    for (int i = 0, n = 0; i < kPieces; ++i) {
        if (pieces[i]) {
            // Textures are packed without gaps: n advances only for live pieces, and the quad loop
            // below counts the same way so that both arrays stay in step. Each picture piece
            // overwrites m_iPieceSize, so the last picture decides the size of them all.
            textures[n++] = PieceTexture(pieces[i], m_iPieceSize);
            last = pieces[i];
        }
    }
    // Only the width follows the window scale: an inner width of 100 at scale 0.8 is drawn 80
    // wide, while m_iInnerWidth keeps 100.
    const int W = int(float(m_iInnerWidth) * FrameScale(this));
    const int H = m_iInnerHeight;
    const float halfW = float(W) / 2.0f, halfH = float(H) / 2.0f;
    const float oddW = (W & 1) ? 0.5f : 0.0f, oddH = (H & 1) ? 0.5f : 0.0f;
    const float p = float(m_iPieceSize), halfP = p / 2.0f;
    float extent[3];
    // The last piece cannot be null here, since AllocQuads returns null for a count of zero. Its
    // extent sets the texture scale for all the quads: size 8 and extent 8 give 8 / 32 = 0.25, so
    // U runs from 0 to 0.25.
    last->GetSize(extent);
    // A piece without extent gives the whole texture (the scale would be infinite).
    const float scale = extent[0] > 0.0f ? p / (4.0f * extent[0]) : 1.0f;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    const uint32_t colour = prims ? prims->ColorUTOIU(m_lColor) : m_lColor;
    for (int i = 0, n = 0; i < kPieces; ++i) {
        if (!pieces[i])
            continue;
        SSpriteArrayElementUV& e = elements[n++];
        const int* t = kPlacement[i];
        PlaceAxis(t[0], t[2], halfW, oddW, halfP, p, e.m_vPos[0], e.m_fWidth);
        PlaceAxis(t[1], t[3], halfH, oddH, halfP, p, e.m_vPos[1], e.m_fHeight);
        e.m_vPos[2] = 0.0f;
        e.m_fU0 = 0.0f;
        e.m_fU1 = scale;
        e.m_fV0 = 1.0f;
        e.m_fV1 = 0.0f;
        e.m_lColor = colour;
    }
    FinishGeometry(elements, textures, count, GetDrawMode());
}

// ---------------------------------------------------------------------------------------------
// Custom frame

void ZCUSTOMFRAME::CopyData(const ZGEOM* source)
{
    ZFRAME::CopyData(source);
    if (!source || !source->IsA<ZCUSTOMFRAME>())
        return;
    const auto* other = static_cast<const ZCUSTOMFRAME*>(source);
    for (int i = 0; i < 3; ++i) {
        m_aiHorizontal[i] = other->m_aiHorizontal[i];
        m_aiVertical[i] = other->m_aiVertical[i];
    }
}

// Only the outer borders count; the middle entries measure the source texture, not the screen.
// With borders of 8 left and right, an outer width of 116 gives an inner width of 100.
// GetOuterSize is the exact inverse.
void ZCUSTOMFRAME::SetOuterSize(int width, int height)
{
    SetSize(width - m_aiHorizontal[0] - m_aiHorizontal[2], height - m_aiVertical[0] - m_aiVertical[2]);
}

void ZCUSTOMFRAME::GetOuterSize(int& width, int& height) const
{
    width = m_iInnerWidth + m_aiHorizontal[0] + m_aiHorizontal[2];
    height = m_iInnerHeight + m_aiVertical[0] + m_aiVertical[2];
}

void ZCUSTOMFRAME::CreateGeometry()
{
    RemoveGeometry();
    // One object supplies the texture for the whole frame, so only the first ref is used.
    ZGEOM* piece = m_arPieces[0] ? RefToPtr(m_arPieces[0]) : nullptr;
    if (!piece)
        return;
    SetDrawing();
    const uint16_t texture = PieceTexture(piece, m_iPieceSize);
    ZTextureBase* info = g_pRenderDll ? g_pRenderDll->GetTexture(texture) : nullptr;
    // A missing or empty texture counts as one pixel, which keeps the divisions for U and V below
    // defined.
    const int tw = info && info->m_iWidth > 0 ? info->m_iWidth : 1;
    const int th = info && info->m_iHeight > 0 ? info->m_iHeight : 1;
    if (!piece->IsA<ZWINPIC>())
        m_iPieceSize = info ? info->m_iWidth : 0;
    const int L = m_aiHorizontal[0], CW = m_aiHorizontal[1], R = m_aiHorizontal[2];
    const int T = m_aiVertical[0], CH = m_aiVertical[1], B = m_aiVertical[2];
    const int W = m_iInnerWidth, H = m_iInnerHeight;
    // Rows top, middle, bottom: height, centre, source start and end (texture pixels).
    struct SSlice {
        float size, centre, from, to;
    };
    SSlice rows[3], columns[3];
    int nRows = 0, nColumns = 0;
    // The source rows are taken from the bottom of the texture. With height 64 and measures 8, 16,
    // 8, vBase is 32: the top row reads pixels 32 to 40, the middle 41 to 55 and the bottom 56 to
    // 64. The stretched middle starts and ends one pixel inside its source area.
    const int vBase = th - (T + CH + B);
    // A row or column of size zero is left out, so a frame may have fewer than nine quads. With T
    // 8, H 100 and B 8 the row centres are -4, 50 and 104.
    if (T != 0)
        rows[nRows++] = {float(T), float(-T) + float(T) / 2.0f, float(vBase), float(vBase + T)};
    if (H != 0)
        rows[nRows++] = {float(H), float(H) / 2.0f, float(vBase + T + 1), float(vBase + T + CH - 1)};
    if (B != 0)
        rows[nRows++] = {float(B), float(H) + float(B) / 2.0f, float(vBase + T + CH), float(vBase + T + CH + B)};
    if (L != 0)
        columns[nColumns++] = {float(L), float(-L) / 2.0f, 0.0f, float(L)};
    if (W != 0)
        columns[nColumns++] = {float(W), float(W) / 2.0f, float(L + 1), float(L + CW - 1)};
    // Without an inner width the right column is read directly after the left one: for L 8 and CW
    // 16 it starts at pixel 8 instead of 24.
    const int S = W != 0 ? L + CW : L;
    if (R != 0)
        columns[nColumns++] = {float(R), float(W) + float(R) / 2.0f, float(S), float(S + R)};
    const uint32_t count = uint32_t(nRows * nColumns);
    SSpriteArrayElementUV* elements = AllocQuads(count);
    if (!elements)
        return;
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    const uint32_t colour = prims ? prims->ColorUTOIU(m_lColor) : m_lColor;
    uint16_t textures[ZFRAME::kPieces];
    uint32_t n = 0;
    for (int r = 0; r < nRows; ++r) {
        for (int c = 0; c < nColumns; ++c, ++n) {
            SSpriteArrayElementUV& e = elements[n];
            e.m_vPos[0] = columns[c].centre;
            e.m_vPos[1] = rows[r].centre;
            e.m_vPos[2] = 0.0f;
            e.m_fWidth = columns[c].size;
            e.m_fHeight = rows[r].size;
            e.m_fU0 = columns[c].from / float(tw);
            e.m_fU1 = columns[c].to / float(tw);
            // Source rows count downwards and V counts upwards, hence the subtraction: rows 32 to
            // 40 of a texture 64 high become V 0.5 to 0.375.
            e.m_fV0 = 1.0f - rows[r].from / float(th);
            e.m_fV1 = 1.0f - rows[r].to / float(th);
            e.m_lColor = colour;
            textures[n] = texture;
        }
    }
    FinishGeometry(elements, textures, count, GetDrawMode() | 0x24000u);
}
