/*
 * Marks the camera it is attached to as a candidate for the main camera, once, in the root state's
 * first run, and then sleeps for good.
 */
#include "scripts/kvtest/scripttestmaincamera.h"

#include "engine/objects/zcamera.h"
#include "engine/render/oldview.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptrefs.h"

namespace {

KVN_DECLARE(MainCameraRootRun);
KVN_DESCRIPTOR(KVTEST, MainCameraRootRun, KvNoLocals, 0);
KVN_SCRIPT_DATA(KVTEST) _STATECONTROLLER s_MainCameraRoot = {
    &MainCameraRootRun_fc, nullptr, nullptr, nullptr, nullptr, 1, 1, 0, nullptr, nullptr};
KVN_SCRIPT_DATA(KVTEST) char s_szMainCamera[] = "Kvtest_MainCamera";
// No properties: the end mark only.
KVN_SCRIPT_DATA(KVTEST) uint16_t s_aMainCameraProperties[] = {6};

float MainCameraRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    {
        // On a geom that is no ZCAMERA the cast gives null and nothing is marked. The flag is
        // added with OR, so the camera's other flags stay as they were.
        if (ZCAMERA* camera = ref_cast<ZCAMERA>(ctx->m_rGeom))
            camera->m_lFlags |= ZOldViewBase::kMainCameraCandidate;
    }
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

}  // namespace

KVN_SCRIPT_DATA(KVTEST) _SCRIPTCREATOR KvTest::g_MainCamera = {
    s_szMainCamera, 0, 0, &s_MainCameraRoot, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, nullptr, nullptr, s_aMainCameraProperties};
