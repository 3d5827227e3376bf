// The desktop draw database's bone pass over skeleton records as a damaged scene would supply
// them: a body with hands on a skeleton of 1 to 64 bones whose parents (any byte, children
// before their parents among them), bone ids, bind rotations and places come from the input, with
// a modifier whose bone count may disagree with the skeleton's, a two-stage byte, a weight and a
// resting flag from the input, animated by three passes, bent away for a first-person view and
// back when the input asks, and then removed.
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/actors/lnkwhands.h"
#include "engine/animphys/animmodel.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/render/drawentries.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/renderbasedll.h"
#include "host/gpu/olddrawsdl.h"

#include <SDL3/SDL_log.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void QuietBonePassLog(void*, int, SDL_LogPriority, const char*) {}

constexpr uint32_t kSkeletonPrim = 1;
constexpr int kBonesMax = 64;

// The skeleton records of the one boned prim.
class SSkeletonStore : public ZPrimControlBase {
public:
    int GetNrBones(uint32_t prim) override { return prim == kSkeletonPrim ? m_iBones : 0; }
    void* GetLocalPrimBonesQuats(uint32_t prim) override { return prim == kSkeletonPrim ? m_afBind : nullptr; }
    void* GetBoneDefinitions(uint32_t prim) override { return prim == kSkeletonPrim ? m_abDefinitions : nullptr; }
    void* GetBoneIdToIndexLookup(uint32_t prim) override { return prim == kSkeletonPrim ? m_abLookup : nullptr; }

    int m_iBones = 0;
    float m_afBind[8 * kBonesMax] = {};
    alignas(16) uint8_t m_abDefinitions[64 * kBonesMax] = {};
    uint8_t m_abLookup[Animation::kBoneIdCount] = {};
};

struct SPassWorld {
    SPassWorld()
    {
        SDL_SetLogOutputFunction(QuietBonePassLog, nullptr);
        m_pSys = new kvntest::TestSysInterface();
        m_pSys->m_FrameTime.secs = 34;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = m_pStore = new SSkeletonStore();
        g_pRenderDll = m_pModule;
        PrimHandlesClear();
        g_apPrimHandleToPointerTable[kSkeletonPrim] = m_abRecord;
        g_alPrimHandleToSizeTable[kSkeletonPrim] = sizeof m_abRecord;
        const uint16_t kind = 1;
        std::memcpy(m_abRecord + 2, &kind, 2);
        m_abRecord[12] = 0xFF;
        m_pDraw = new ZOldDrawSDL();
        m_pDraw->Init();
        m_pDraw->Flush();
    }

    kvntest::TestSysInterface* m_pSys;
    ZRenderBaseDll* m_pModule;
    SSkeletonStore* m_pStore;
    ZOldDrawSDL* m_pDraw;
    alignas(16) unsigned char m_abRecord[144] = {};
};

// Reads bytes in order, zeros past the end.
struct SReader {
    const uint8_t* m_pData;
    size_t m_lSize;
    size_t m_lAt = 0;
    uint8_t Byte() { return m_lAt < m_lSize ? m_pData[m_lAt++] : 0; }
    float Signed(float scale) { return (float(Byte()) - 128.0f) * scale; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SPassWorld* world = new SPassWorld();
    if (size > 4096)
        return 0;
    SReader in{data, size};
    SSkeletonStore& store = *world->m_pStore;
    const int bones = 1 + in.Byte() % kBonesMax;
    store.m_iBones = bones;
    std::memset(store.m_abLookup, 255, sizeof store.m_abLookup);
    std::memset(store.m_abDefinitions, 0, sizeof store.m_abDefinitions);
    for (int b = 0; b < bones; ++b) {
        float* bind = store.m_afBind + 8 * b;
        for (int k = 0; k < 4; ++k)
            bind[k] = in.Signed(1.0f / 64.0f);
        for (int k = 4; k < 7; ++k)
            bind[k] = in.Signed(1.0f);
        const int32_t parent = int8_t(in.Byte());
        std::memcpy(store.m_abDefinitions + 64 * b + 12, &parent, 4);
        const float half = float(in.Byte() % 16);
        for (int k = 0; k < 3; ++k)
            std::memcpy(store.m_abDefinitions + 64 * b + 16 + 4 * k, &half, 4);
        const uint8_t id = in.Byte();
        if (b && store.m_abLookup[id] == 255)
            store.m_abLookup[id] = uint8_t(b);
    }
    const uint8_t flags = in.Byte();
    const int modifierBones = in.Byte() % (kBonesMax + 8);

    kvnfuzz::SFuzzScene scene;
    auto* body = static_cast<ZLNKWHANDS*>(scene.m_pRoot->CreateGeom("Body", ZLNKWHANDS::kClass, false));
    if (!body)
        return 0;
    body->m_pBaseGeom->m_lPrim = kSkeletonPrim;
    ZBoneModifyBase modifier(modifierBones);
    modifier.m_fWeight = (flags & 1) ? 0.5f : 1.0f;
    modifier.m_bPassive = (flags & 2) != 0;
    LnkObjRender(body)->m_pBoneModifier = &modifier;
    ZOldDrawSDL& draw = *world->m_pDraw;
    ZGeomDrawEntry* entry = draw.OnGeomNotify(body->m_pBaseGeom);
    if (entry) {
        body->m_AnimModel.m_bTwoStage = uint8_t((flags >> 2) & 3);
        for (int pass = 0; pass < 3; ++pass)
            draw.UpdateBoneModifiers();
        if (body->m_AnimModel.m_bInitialised && body->m_AnimModel.m_pBones != entry->Bones())
            __builtin_trap();  // the model must point back at the entry's bones
        // The first-person bend and its restore over the drawn bones of the damaged skeleton.
        if ((flags & 0x10) && body->m_AnimModel.m_bInitialised) {
            ZBoneModifyBase::BendFirstPersonBones(body->m_AnimModel, 0);
            ZBoneModifyBase::BendFirstPersonBones(body->m_AnimModel, 1);
        }
        draw.RemoveBaseGeom(body->m_pBaseGeom, true);
        draw.Leave(entry);
        draw.UpdateBoneModifiers();
        draw.Flush();
    }
    LnkObjRenderForget(body);
    return 0;
}
