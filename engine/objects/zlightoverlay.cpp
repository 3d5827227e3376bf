/*
 * Decides how strongly a light source's flares show in a view and draws them as sprites. ClassInit
 * builds the sprite blocks through InitSprites, which must have run before a view update can draw
 * anything. DrawBufferViewUpdate brings the source into camera space, gets an alpha from CalcTrans
 * by its distance from the picture's centre, and passes it to Update, which lowers it by the share
 * of blocked collision lines. The resulting colour word is written into the sprite blocks, which
 * the object owns and reuses from view to view. The property chain carries the settings to and
 * from the scene stream.
 */
#include "engine/objects/zlightoverlay.h"

#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/drawbuffer.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/geomproperty.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cmath>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZLightOverlay, 0x2000CB, "ZSTDOBJ")

namespace {

// Registers the class during static initialisation; the constant exists for that side effect.
const bool s_bOverlayRegistered = ZRegisterGeomClass<ZLightOverlay>();

using RTP::kMember;
using RTP::kSceneStream;

// One of the seven sprite file names.
template <unsigned I>
struct SOverlayFileOps {
    // A pointer to member cannot name one element of an array, so kMember does not serve for a
    // single file name. The index is a template argument instead, which gives each file its own
    // pair of functions.
    static void Load(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        RTP::Exchanger<ZFILENAME>::Load(stream, node.m_pName, RTP::PropertyOwner<ZLightOverlay>(object).m_Files[I]);
    }
    static void Save(const RTP::ZPropertyBase& node, ISerializerStream& stream, ZSerializableBase& object)
    {
        RTP::Exchanger<ZFILENAME>::Save(stream, node.m_pName, RTP::PropertyOwner<ZLightOverlay>(object).m_Files[I]);
    }
    static constexpr RTP::ZPropertyOps s_Ops = {&Load, &Save};
};

// The chain is written from its tail, since a node needs the address of the one after it. Read
// from s_OvlP0 it runs through the fade distance, the position and size pairs, the full-alpha
// distance, halo size, sample count, settings and the seven files, in the order the members are
// declared. A new property has to be linked in by changing the node before it.
const RTP::ZPropertyBase s_OvlP23 = {nullptr, nullptr, kSceneStream, &SOverlayFileOps<6>::s_Ops};
const RTP::ZPropertyBase s_OvlP22 = {&s_OvlP23, nullptr, kSceneStream, &SOverlayFileOps<5>::s_Ops};
const RTP::ZPropertyBase s_OvlP21 = {&s_OvlP22, nullptr, kSceneStream, &SOverlayFileOps<4>::s_Ops};
const RTP::ZPropertyBase s_OvlP20 = {&s_OvlP21, nullptr, kSceneStream, &SOverlayFileOps<3>::s_Ops};
const RTP::ZPropertyBase s_OvlP19 = {&s_OvlP20, nullptr, kSceneStream, &SOverlayFileOps<2>::s_Ops};
const RTP::ZPropertyBase s_OvlP18 = {&s_OvlP19, nullptr, kSceneStream, &SOverlayFileOps<1>::s_Ops};
const RTP::ZPropertyBase s_OvlP17 = {&s_OvlP18, nullptr, kSceneStream, &SOverlayFileOps<0>::s_Ops};
const RTP::ZPropertyBase s_OvlP16 = {&s_OvlP17, nullptr, kSceneStream, kMember<&ZLightOverlay::m_aiSettings>};
const RTP::ZPropertyBase s_OvlP15 = {&s_OvlP16, nullptr, kSceneStream, kMember<&ZLightOverlay::m_iOcclusionSamples>};
const RTP::ZPropertyBase s_OvlP14 = {&s_OvlP15, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fHaloSize>};
const RTP::ZPropertyBase s_OvlP13 = {&s_OvlP14, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFullAlphaDist>};
const RTP::ZPropertyBase s_OvlP12 = {&s_OvlP13, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlareSize6>};
const RTP::ZPropertyBase s_OvlP11 = {&s_OvlP12, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlarePos6>};
const RTP::ZPropertyBase s_OvlP10 = {&s_OvlP11, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlareSize5>};
const RTP::ZPropertyBase s_OvlP9 = {&s_OvlP10, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlarePos5>};
const RTP::ZPropertyBase s_OvlP8 = {&s_OvlP9, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlareSize4>};
const RTP::ZPropertyBase s_OvlP7 = {&s_OvlP8, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlarePos4>};
const RTP::ZPropertyBase s_OvlP6 = {&s_OvlP7, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlareSize3>};
const RTP::ZPropertyBase s_OvlP5 = {&s_OvlP6, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlarePos3>};
const RTP::ZPropertyBase s_OvlP4 = {&s_OvlP5, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlareSize2>};
const RTP::ZPropertyBase s_OvlP3 = {&s_OvlP4, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlarePos2>};
const RTP::ZPropertyBase s_OvlP2 = {&s_OvlP3, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlareSize1>};
const RTP::ZPropertyBase s_OvlP1 = {&s_OvlP2, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFlarePos1>};
const RTP::ZPropertyBase s_OvlP0 = {&s_OvlP1, nullptr, kSceneStream, kMember<&ZLightOverlay::m_fFadeOutDist>};

// Sprite words are 32-bit integers, some of which hold floats. Copying the bytes keeps the bit
// pattern, so 1.0f becomes 0x3F800000, where a cast would give 1.
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// A camera-space point into world space by the camera's axes (rows z, y, x) and position.
void CameraToWorld(const ZCameraSpace& space, const float* point, float* out)
{
    const float* m = space.m_Mat;
    for (int i = 0; i < 3; ++i)
        out[i] = space.m_Pos[i] + point[0] * m[6 + i] + point[1] * m[3 + i] + point[2] * m[i];
}

// Turns a direction by the same axes as CameraToWorld but leaves out the camera's position,
// because the result is added to a point already in world space.
void CameraVectorToWorld(const ZCameraSpace& space, const float* v, float* out)
{
    const float* m = space.m_Mat;
    for (int i = 0; i < 3; ++i)
        out[i] = v[0] * m[6 + i] + v[1] * m[3 + i] + v[2] * m[i];
}

}  // namespace

const RTP::ZPropertyInfo ZLightOverlay::Info = {&s_OvlP0, &ZSTDOBJ::Info, "ZLightOverlay"};

ZLightOverlay::~ZLightOverlay()
{
    FreeSprites();
}

// Pointers are nulled after deletion, so this can run again from InitSprites and the destructor
// without freeing a block twice.
void ZLightOverlay::FreeSprites()
{
    delete m_pFeedbackSprites;
    m_pFeedbackSprites = nullptr;
    // Taken by reference, so that the null lands in the array and not in a copy.
    for (SSpriteBlock*& flare : m_apFlareSprites) {
        delete flare;
        flare = nullptr;
    }
}

void ZLightOverlay::InitFeedBackSprite()
{
    // Frees an earlier block, so the method can also be called by itself, for instance after the
    // halo size has changed.
    delete m_pFeedbackSprites;
    // The parentheses zero the whole block, so words not set below are 0.
    auto* block = new SSpriteBlock();
    // The header points into its own block. A copied block would still point at the words of the
    // first one, so blocks are handled by pointer.
    block->m_Header.m_pElements = block->m_alWords;
    block->m_Header.m_lCount = 1;
    uint32_t* w = block->m_alWords;
    w[4] = FloatWord(0.0f);
    w[5] = FloatWord(1.0f);
    w[6] = FloatWord(0.0f);
    w[7] = FloatWord(1.0f);
    w[8] = FloatWord(1.0f);
    w[9] = FloatWord(0.0f);
    w[10] = FloatWord(1.0f);
    // The halo size is a half extent, as in CalcCenSize, so the sprite gets twice that: a halo
    // size of 20 gives 40 by 40.
    w[23] = FloatWord(2.0f * m_fHaloSize);
    w[24] = FloatWord(2.0f * m_fHaloSize);
    for (int i = 25; i < 29; ++i)
        w[i] = 0xFFFFFFFFu;
    m_pFeedbackSprites = block;
}

// Size 0 means the flare is unused and gets no block; DrawBufferViewUpdate skips a null entry. The
// caller owns the block returned. Its colour word starts as opaque white and is replaced whenever
// the flare is drawn.
ZLightOverlay::SSpriteBlock* ZLightOverlay::InitFlare(const SFlare& flare)
{
    if (flare.m_fSize == 0.0f)
        return nullptr;
    auto* block = new SSpriteBlock();
    block->m_Header.m_pElements = block->m_alWords;
    block->m_Header.m_lCount = 1;
    block->m_alWords[5] = 0xFFFFFFFFu;
    return block;
}

void ZLightOverlay::InitSprites()
{
    if (m_iOcclusionSamples > kMaxOcclusionSamples)
        SDL_Log("light overlay: %s: %d occlusion lines asked for, %d tested", GetName(), int(m_iOcclusionSamples),
                int(kMaxOcclusionSamples));
    // Must come before the pointers are overwritten, or the blocks of an earlier call would leak.
    FreeSprites();
    InitFeedBackSprite();
    const float sizes[kFlares] = {m_fFlareSize1, m_fFlareSize2, m_fFlareSize3,
                                  m_fFlareSize4, m_fFlareSize5, m_fFlareSize6};
    for (unsigned i = 0; i < kFlares; ++i) {
        m_aFlares[i].m_fSize = sizes[i];
        m_apFlareSprites[i] = InitFlare(m_aFlares[i]);
    }
}

// The bound follows the halo size at the time of the call: a halo size of 20 gives a size of 20 on
// each axis and a radius of 20. Flares are placed relative to the picture and do not count towards
// it.
void ZLightOverlay::CalcCenSize()
{
    if (!m_pBaseGeom)
        return;
    const float h = m_fHaloSize;
    const float centre[3] = {0.0f, 0.0f, 0.0f};
    const float size[3] = {h, h, h};
    SetCen(centre);
    SetSize(size);
    SetRadius(h);
}

unsigned ZLightOverlay::CalcTrans(const ZCameraSpace& space, const float* point) const
{
    float extent[3] = {0.0f, 0.0f, point[2]};
    const float corner[2] = {0.5f, -0.5f};
    space.Proj3D(extent, corner);
    // The fade is measured in units of the halo size plus the smaller picture extent at the
    // source's depth. The test below rules out a division by zero or by a negative reach.
    const float reach = m_fHaloSize + std::min(extent[0], extent[1]);
    if (reach <= 0.0f)
        return 0;
    const float d = std::sqrt(point[0] * point[0] + point[1] * point[1]) / reach;
    // Written so that scene values which are not numbers fall to "not drawn" or "full".
    if (!(d <= m_fFadeOutDist))
        return 0;
    if (d < m_fFullAlphaDist)
        return 255;
    const float span = m_fFadeOutDist - m_fFullAlphaDist;
    if (!(span > 0.0f))
        return 255;  // equal distances: a hard edge
    // Falls linearly from 255 at the full-alpha distance to 0 at the fade-out distance. With
    // distances 0.5 and 1.0, d = 0.75 gives (1 - 0.25 / 0.5) * 255 = 127.5, cut to 127.
    const float alpha = (1.0f - (d - m_fFullAlphaDist) / span) * 255.0f;
    if (!(alpha > 0.0f))
        return 0;
    return alpha >= 255.0f ? 255u : unsigned(alpha);
}

uint32_t ZLightOverlay::Update(const ZCameraSpace& space, const float* point, unsigned alpha, const float* screen)
{
    // White with the alpha in the top byte: alpha 255 gives 0xFFFFFFFF and alpha 0 gives
    // 0x00FFFFFF, which the caller treats as nothing to draw.
    const auto colour = [](unsigned a) { return (uint32_t(a & 0xFF) << 24) | 0xFFFFFFu; };
    // With no samples asked for, or no collision system, the alpha passes through untested.
    if (m_iOcclusionSamples <= 0)
        return colour(alpha);
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return colour(alpha);
    float local[3] = {0.0f, 0.0f, std::min(point[2], space.m_fFar)};
    space.Proj3D(local, screen);
    float viewer[3];
    CameraToWorld(space, local, viewer);
    float source[3];
    float matrix[9];
    GetRootTM(matrix, source);
    // 0: the line is clear; 1: it hit the overlay itself; 2: it hit something else.
    const auto blockedBy = [&](const float* to) {
        SExtendedImpactInfo hit;
        const float dir[3] = {to[0] - viewer[0], to[1] - viewer[1], to[2] - viewer[2]};
        if (!collision->CalcLineColi(hit, 0, viewer, dir, false, 0xFFFFFFFFu, true, true))
            return 0;
        return hit.m_pRecord && hit.m_pRecord == m_pBaseGeom ? 1 : 2;
    };
    // The line to the source itself decides first: if it meets anything, the overlay's own record
    // included, the flares go out completely and no further lines are cast.
    if (blockedBy(source) != 0)
        return colour(0);
    const int n = std::min(m_iOcclusionSamples, kMaxOcclusionSamples);
    const float step = 6.2831853f / float(n);
    // The sample points lie on a circle facing the camera, with a tenth of the halo size as
    // radius. A halo size of 20 puts them 2 units from the source, and 4 samples are a quarter
    // turn apart.
    float offset[3] = {0.0f, 0.1f * m_fHaloSize, 0.0f};
    int blocked = 0;
    for (int i = 0; i < n; ++i) {
        float world[3];
        CameraVectorToWorld(space, offset, world);
        const float to[3] = {source[0] + world[0], source[1] + world[1], source[2] + world[2]};
        // Unlike the first line, a hit on the overlay's own record does not count as blocked here.
        if (blockedBy(to) == 2)
            ++blocked;
        const float c = std::cos(step);
        const float s = std::sin(step);
        // Kept aside because the next line still needs the old offset[0]; storing it at once would
        // distort the circle.
        const float x = offset[0] * c - offset[1] * s;
        offset[1] = offset[0] * s + offset[1] * c;
        offset[0] = x;
    }
    // With 1 of 4 lines blocked an alpha of 200 becomes 150; with all of them blocked it becomes
    // 0.
    return colour(unsigned((1.0f - float(blocked) / float(n)) * float(alpha)));
}

// Every path returns false, the one that draws included, so the result does not tell whether
// flares were drawn.
bool ZLightOverlay::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    if (!cameraSpace)
        return false;
    const auto& space = *static_cast<const ZCameraSpace*>(cameraSpace);
    float matrix[9];
    float p[3];
    GetRootTM(matrix, p);
    // Turns p from the world position into camera space in place; the steps below rely on p[2]
    // being the depth.
    space.TransformInversMatPos(matrix, p);
    // Drops sources behind or very near the camera, so the projections below work with a depth of
    // at least 6.
    if (p[2] < kMinDepth)
        return false;
    const unsigned alpha = CalcTrans(space, p);
    if (alpha == 0)
        return false;
    float screen[2];
    space.Proj2D(screen, p);
    const uint32_t colour = Update(space, p, alpha, screen);
    // Tests the finished colour, since the occlusion lines can bring a non-zero alpha down to 0.
    if ((colour >> 24) == 0 || !drawBuffer)
        return false;
    auto* buffer = static_cast<ZDrawBuffer*>(drawBuffer);
    float identity[9];
    mreset(identity);
    for (unsigned i = 0; i < kFlares; ++i) {
        const SFlare& flare = m_aFlares[i];
        SSpriteBlock* sprites = m_apFlareSprites[i];
        // A flare needs a size, a sprite prim and a block; lacking one of them it is passed over
        // and the others go on.
        if (flare.m_fSize == 0.0f || flare.m_lPrim == 0 || !sprites)
            continue;
        // Flares are placed at the fixed depth kMinDepth, so their size is a share of the picture
        // and does not shrink as the source moves away.
        float size[3] = {0.0f, 0.0f, kMinDepth};
        const float picture[2] = {flare.m_fSize, -flare.m_fSize};
        space.Proj3D(size, picture);
        sprites->m_alWords[3] = FloatWord(size[0]);
        sprites->m_alWords[5] = colour;
        float at[3] = {0.0f, 0.0f, kMinDepth};
        // Scales the source's picture position towards the centre at 0. With the source at 0.4,
        // position 0 stays at 0.4, 0.5 gives 0.2, 1 gives 0, and 1.5 lands on the far side at
        // -0.2.
        const float along[2] = {screen[0] * (1.0f - flare.m_fPos), screen[1] * (1.0f - flare.m_fPos)};
        space.Proj3D(at, along);
        // Sets the depth again after the projection, so the sprite is handed over at exactly
        // kMinDepth.
        at[2] = kMinDepth;
        buffer->DrawSpriteArray(int32_t(flare.m_lPrim), reinterpret_cast<uint32_t*>(&sprites->m_Header), identity,
                                at, 0, false, 9);
    }
    return false;
}
