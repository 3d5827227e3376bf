// ZLaserAim: registration, set-up, the frame's aim lines and hit points, and drawing the dots.
#include "game/player/items/laseraim.h"

#include "engine/foundation/collide.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/sysinterface.h"
#include "engine/objects/zcamera.h"
#include "engine/render/drawbuffer.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/zroom.h"
#include "game/actors/hflow.h"
#include "game/player/tesker3.h"
#include "game/player/cameras/tk3camera.h"
#include "host/settings.h"

#include <algorithm>
#include <cstring>

KVN_GEOM_CLASS_DEFINE(ZLaserAim, ZLaserAim::kClass, "ZSTDOBJ")

namespace {

const bool s_bRegistered = ZRegisterGeomClass<ZLaserAim>();

constexpr float kAlwaysVisible = 1000000.0f;
constexpr unsigned kWorldMask = 6;
constexpr uint32_t kCollides = 2;                   // the player's base geom's collision flag
constexpr uint8_t kSpriteRaw = 6;

// Gives null without game data, without a player or for a player of another class, so callers test
// the result.
ZTesker3* Player()
{
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    return player && player->IsA<ZTesker3>() ? static_cast<ZTesker3*>(player) : nullptr;
}

// Auto-aim is off where the desktop tuning switches it off.
bool AutoAimOff()
{
    const SSettingsSDL* settings = Settings();
    return settings && settings->m_bPcTuning;
}

// The corners run in the order of the signs table in MakeDot. Frame 0.25 puts v = 0.5 on the first
// two corners and 0.25 on the last two, one quarter of the texture's height.
void SetUV(SSpriteArrayElementRaw& dot, float frame)
{
    const float uv[4][2] = {{0, frame + 0.25f}, {1, frame + 0.25f}, {1, frame}, {0, frame}};
    std::memcpy(dot.m_aUV, uv, sizeof uv);
}

}  // namespace

// The counts must match those ClassInit allocated with: kMaxAims raw elements and one sprite
// array.
ZLaserAim::~ZLaserAim()
{
    if (m_pDots)
        ZPrimControlBase::FreeSpriteArrayRaw(m_pDots, kMaxAims);
    if (m_pSprites)
        ZPrimControlBase::FreeSpriteArrays(m_pSprites, 1);
}

void ZLaserAim::ClassInit()
{
    ZSTDOBJ::ClassInit();
    // The dots land far from the geom itself, so its box reaches 1,000,000 units each way to keep
    // it in view.
    const float half[3] = {kAlwaysVisible, kAlwaysVisible, kAlwaysVisible};
    SetSize(half);
    if (!m_pSprites)
        m_pSprites = ZPrimControlBase::AllocSpriteArrays(1);
    if (!m_pDots)
        m_pDots = ZPrimControlBase::AllocSpriteArrayRaw(kMaxAims);
    ZPrimControlBase* prims = ZPrimControlBase::Instance();
    // A zero m_lMaterial means not made yet. Without the primitive system it stays zero, and
    // DrawBufferViewUpdate then returns before it draws.
    if (prims && !m_lMaterial) {
        // The material takes the texture and draw word of the geom's own primitive.
        const unsigned char* record = m_pBaseGeom->m_lPrim ? prims->GetPrimData(m_pBaseGeom->m_lPrim) : nullptr;
        uint16_t texture = 0;
        uint32_t word = 0;
        if (record) {
            // The fields sit at byte offsets 4 and 16 of an untyped record; memcpy reads them
            // without an alignment demand. With no record both stay 0.
            std::memcpy(&texture, record + 4, 2);
            std::memcpy(&word, record + 16, 4);
        }
        m_lMaterial = prims->CreateSpriteArray(texture, word, kSpriteRaw, false);
    }
    if (m_pDots)
        for (int i = 0; i < kMaxAims; ++i) {
            SSpriteArrayElementRaw& dot = m_pDots[i];
            dot.ResetVerticies();
            SetUV(dot, 0.0f);
            dot.m_fScaleX = dot.m_fScaleY = 1.0f;
            for (uint32_t& colour : dot.m_alColour)
                colour = kColourFactorOne;
        }
    if (m_pSprites) {
        // The sprite array points at m_pDots and owns no copy, so a view only rewrites the
        // elements and the count.
        m_pSprites->m_pElements = m_pDots;
        m_pSprites->m_lCount = 0;
        m_pSprites->m_lPrim = m_lMaterial;
    }
    if (g_pEngineData)
        g_pEngineData->GetSceneCom()->SetVal("rLaserAim", int(GetRef()), eCOMTypeRef);
}

void ZLaserAim::ClassInit2()
{
    ZSTDOBJ::ClassInit2();
    ZTesker3* player = Player();
    if (player && player->m_pCameraController)
        if (ZCAMERA* camera = player->m_pCameraController->Camera())
            camera->AddAlwaysDrawGeom(this);
    ResetHits();
    int crowd = 0;
    // The detour through unsigned stops sign extension: a stored -1 becomes 0xFFFFFFFF, not
    // sixteen F digits. A scene without the value leaves 0, which TestLine takes as no crowd.
    m_rCrowd = g_pEngineData && g_pEngineData->GetSceneCom()->GetVal("rCrowd", &crowd) ? uint64_t(unsigned(crowd)) : 0;
}

void ZLaserAim::AddAim(const float start[3], const float end[3])
{
    // m_lAims is both the count and the next free slot, so the test must come before the writes.
    if (m_lAims < 0 || m_lAims >= kMaxAims)
        return;
    for (int k = 0; k < 3; ++k) {
        m_avAimStart[m_lAims][k] = start[k];
        m_avAimEnd[m_lAims][k] = end[k];
    }
    ++m_lAims;
}

bool ZLaserAim::GetAimPos(float out[3], int i) const
{
    // Testing x is enough, because ResetHits marks all three coordinates and a view stores a hit
    // whole.
    if (i < 0 || i >= kMaxAims || m_avHits[i][0] >= kNoHit)
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = m_avHits[i][k];
    return true;
}

void ZLaserAim::ResetHits()
{
    for (auto& hit : m_avHits)
        hit[0] = hit[1] = hit[2] = kNoHit;
}

float ZLaserAim::DotHalfSize(float depth, bool worldUnits)
{
    // The size stops changing at depth 2000, where s reaches 1: 15 world units or 1.3 pixels. At
    // depth 1000 it is 9 units or 2.9 pixels.
    const float s = std::min(1.0f, depth / 2000.0f);
    return worldUnits ? 12.0f * s + 3.0f : 4.5f - 3.2f * s;
}

// Builds the quad in camera space, with corners held as offsets from the centre. In world units
// the offsets are the half-size itself. In pixels each corner is stepped on the picture and
// projected back at the dot's depth, so the size on screen does not depend on the field of view.
void ZLaserAim::MakeDot(SSpriteArrayElementRaw* dot, const ZCameraSpace& space, const float* at, float frame,
                        bool worldUnits, const float* pixel)
{
    const float depth = at[2] - 2.0f;
    const float half = DotHalfSize(at[2], worldUnits);
    dot->m_vCentre[0] = at[0];
    dot->m_vCentre[1] = at[1];
    dot->m_vCentre[2] = depth;
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    float screen[2] = {};
    if (!worldUnits)
        space.Proj2D(screen, at);
    for (int c = 0; c < 4; ++c) {
        float offset[3] = {signs[c][0] * half, signs[c][1] * half, 0.0f};
        if (!worldUnits) {
            // The corner's picture point at the dot's depth; y runs down the picture.
            const float corner[2] = {screen[0] + signs[c][0] * half * pixel[0],
                                     screen[1] - signs[c][1] * half * pixel[1]};
            float p[3] = {0.0f, 0.0f, depth};
            space.Proj3D(p, corner);
            offset[0] = p[0] - at[0];
            offset[1] = p[1] - at[1];
        }
        std::memcpy(dot->m_aCorner[c], offset, sizeof offset);
    }
    dot->m_fScaleX = dot->m_fScaleY = 1.0f;
    SetUV(*dot, frame);
}

bool ZLaserAim::TestLine(int i, float* hit)
{
    COLI coli;
    for (int k = 0; k < 3; ++k) {
        coli.m_vStart[k] = m_avAimStart[i][k];
        // The collision query takes a start and a vector, not two end points: from (1, 0, 0) to
        // (4, 0, 100) the segment is (3, 0, 100).
        coli.m_vSegment[k] = m_avAimEnd[i][k] - m_avAimStart[i][k];
    }
    bool found = false;
    // The crowd is kept as a reference and resolved for each line, and its class is tested before
    // the cast.
    ZGEOM* crowd = m_rCrowd ? ZGEOM::RefToPtr(static_cast<unsigned long>(m_rCrowd)) : nullptr;
    if (crowd && crowd->IsA<ZHFlow>() && static_cast<ZHFlow*>(crowd)->ChkLineColiNoStateChange(&coli))
        found = true;
    ZROOM* root = g_pEngineData ? g_pEngineData->m_pRoot : nullptr;
    if (root && root->ChkLineColi(&coli, 0, kWorldMask, -1, true, true))
        found = true;
    // hit is written just when something was found; the caller's array is uninitialised, so it
    // must check the result first.
    if (found)
        std::memcpy(hit, coli.m_vHit, sizeof coli.m_vHit);
    return found;
}

bool ZLaserAim::DrawBufferViewUpdate(void* drawBuffer, void* cameraSpace)
{
    // With no lines this returns before ResetHits, so the hit points of the last tested lines stay
    // readable through GetAimPos.
    if (!m_lMaterial || m_lAims <= 0 || !m_pSprites || !m_pDots)
        return true;
    if (m_bDisabled || !cameraSpace) {
        m_lAims = 0;
        return true;
    }
    const auto& space = *static_cast<const ZCameraSpace*>(cameraSpace);
    ResetHits();
    // These sizes stand in without a system interface or while a screen dimension is 0, which also
    // avoids a division by zero.
    float pixel[2] = {1.0f / 512.0f, 1.0f / 448.0f};
    int32_t ticks = 0;
    if (g_pSysInterface) {
        for (int k = 0; k < 2; ++k)
            if (g_pSysInterface->m_alScreenSize[k])
                pixel[k] = 1.0f / float(g_pSysInterface->m_alScreenSize[k]);
        ticks = g_pSysInterface->m_FrameTime.secs;
    }
    // Each texture frame lasts 32 ticks and the four repeat: tick 100 gives 3 and so 0.75, tick
    // 128 wraps to 0.
    const float frame = float((ticks / 32) & 3) * 0.25f;
    const bool worldUnits = AutoAimOff();
    // Seen from behind, the player's own body must not catch the dots.
    ZTesker3* player = Player();
    ZBaseGeom* body = player && !player->IsFirstPersonCamera() ? player->m_pBaseGeom : nullptr;
    const bool bodyCollides = body && (body->GetControl() & kCollides);
    // The bit is cleared only if it was set, and put back after the loop on the same condition, so
    // a body that did not collide does not start to. A return added between the two would leave
    // the player without collision.
    if (bodyCollides)
        body->SetControl(0, kCollides);
    uint32_t dots = 0;
    const int aims = std::min<int>(m_lAims, kMaxAims);
    for (int i = 0; i < aims; ++i) {
        float hit[3];
        if (!TestLine(i, hit))
            continue;
        // The hit is stored before TransformInversMatPos turns it into camera space in place, so
        // GetAimPos gives the point as the line test found it. Hits keep the index of their aim
        // while dots are packed: if only aims 0 and 2 hit, they fill dots 0 and 1.
        std::memcpy(m_avHits[i], hit, sizeof hit);
        float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        space.TransformInversMatPos(m, hit);
        MakeDot(&m_pDots[dots++], space, hit, frame, worldUnits, pixel);
    }
    if (bodyCollides)
        body->SetControl(kCollides, 0);
    m_pSprites->m_lCount = dots;
    if (dots && drawBuffer)
        static_cast<ZDrawBuffer*>(drawBuffer)->DrawSpriteArray(int32_t(m_lMaterial),
                                                               reinterpret_cast<uint32_t*>(m_pSprites), space.m_Mat,
                                                               space.m_Pos, 0, false, 9);
    // Uses up the lines, so AddAim starts again at slot 0.
    m_lAims = 0;
    return false;
}
