// The patch functions, written with the authoring kit and compiled once; they reach the attached
// module's records through ScriptPatchesUse. Natives are called through their rows' adapters, the
// functions the modules' import slots hold, so every call passes the dispatcher and its hooks.
// This file holds the perception converter's patch (all levels) and the M02 target bunny's; the
// mission patches of rows 1, 3 and 4 are in scriptpatchmissions.cpp.
#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptpatchkit.h"
#include "engine/script/scriptthunk.h"
#include "script/scriptadaptersgen.h"
#include "script/scriptimports.h"

#include <cstring>

namespace {

ScriptPatchRecords* s_pPatchRecords = nullptr;
void* const* s_ppImports = nullptr;

constexpr unsigned short kDecalVisible = 2061;
constexpr unsigned short kPerception = 2335;

// The decal's payload in the script layout while pc_scripts is on (24 bytes).
struct SDecalSeen {
    uint32_t m_lDecal;
    uint32_t m_lType;
    float m_afPos[3];
    float m_fSeen;
};
static_assert(sizeof(SDecalSeen) == 24);

// The perception record sent as "perception" (40 bytes): kind, distance, position, source, level,
// suit, time, reason.
struct SPerceptionRecord {
    uint32_t m_lKind;
    float m_fDistance;
    float m_afPos[3];
    uint32_t m_rSource;
    uint32_t m_lLevel;
    uint32_t m_lSuit;
    float m_fTime;
    uint32_t m_lReason;
};
static_assert(sizeof(SPerceptionRecord) == 40);

struct SBloodStainLocals {
    SDecalSeen m_Decal;
    SPerceptionRecord m_Record;
};
static_assert(sizeof(KvFrame<SBloodStainLocals>) == 96);

}  // namespace

void ScriptPatchesUse(ScriptPatchRecords* records, void* const* imports)
{
    s_pPatchRecords = records;
    s_ppImports = imports;
}

ScriptPatchRecords* ScriptPatchesInUse()
{
    return s_pPatchRecords;
}

void* const* ScriptPatchImportsInUse()
{
    return s_ppImports;
}

void PcPerceptionconverter_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    ScriptPatchRecords* records = s_pPatchRecords;
    if (!records)
        return;
    if (id != kDecalVisible) {
        if (records->m_pPerceptionconverterMessages)
            records->m_pPerceptionconverterMessages(ctx, id, payload);
        return;
    }
    // A frame of its own with the decal's payload, run to its end at once.
    auto* frame = static_cast<uint8_t*>(ScriptAlloc(96));
    if (!frame)
        return;
    if (payload)
        std::memcpy(frame + sizeof(ScriptFrame), payload, sizeof(SDecalSeen));
    ScriptFrame caller{};
    caller.m_pCallee = frame;
    __kv_rt_call(ctx, &caller, 0, &records->m_HandleBloodStainPerception);
    ScriptFree(frame);
}

float PcPerceptionconverter_HandleBloodStainPerception(_ScriptState* ctx)
{
    KVN_BEGIN(SBloodStainLocals, 0);
    if (ctx->m_pInstanceVars && !(ctx->m_pInstanceVars[0] & 0x02) && s_ppImports) {
        ScriptPatchRecords* records = s_pPatchRecords;
        const float now = ScriptImport::Engine__Gettime(s_ppImports)();
        SPerceptionRecord& r = self->m_Locals.m_Record;
        const SDecalSeen& d = self->m_Locals.m_Decal;
        r.m_lKind = 13;
        r.m_fDistance = ScriptImport::Zgeom__Getdistancetopos(s_ppImports)(static_cast<int>(ctx->m_rGeom), d.m_afPos);
        std::memcpy(r.m_afPos, d.m_afPos, sizeof r.m_afPos);
        r.m_rSource = 0;
        r.m_lLevel = 2;
        r.m_lSuit = 0;
        r.m_fTime = now;
        r.m_lReason = 0;
        if ((ctx->m_pInstanceVars[1] & 0x04) && records && now - records->m_fLastDecal > 0.5f) {
            if (now - d.m_fSeen < 0.001f) {
                ScriptImport::Ztk3Actor__Removedecal(s_ppImports)(static_cast<int>(ctx->m_rGeom),
                                                                  static_cast<int>(d.m_lDecal));
                records->m_fLastDecal = now;
                ScriptPatchNote(ctx, "removes decal %d, seen at %.3f s", static_cast<int>(d.m_lDecal),
                                static_cast<double>(d.m_fSeen));
            } else {
                ScriptPatchNote(ctx, "keeps decal %d, seen at %.3f s and handled at %.3f s", static_cast<int>(d.m_lDecal),
                                static_cast<double>(d.m_fSeen), static_cast<double>(records->m_fLastDecal));
            }
        }
        ScriptSF::SendScriptCommand(ctx->m_rGeom, kPerception, &r, ctx->m_rGeom);
    }
    KVN_CHECK_TIMEOUT();
    KVN_RETURN();
    KVN_END();
}

float PcTargetbunny_OnKnockedUnconscious(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (s_ppImports)
        ScriptImport::Ztk3Actor__Disabledrag(s_ppImports)(0, static_cast<int>(ctx->m_rGeom));
    ScriptPatchNote(ctx, "knocked unconscious: her body cannot be dragged");
    KVN_RETURN();
    KVN_END();
}
