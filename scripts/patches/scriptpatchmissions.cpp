// The mission patches, written with the authoring kit and compiled once: the M02 bunny's
// "evm02_trygovson" handling with its retry, the M03 level control's "evm03_singerdead" and
// "evm03_exitboxenter" handling, and the M10 scientist's inspect-suitcase run. They read the
// members of their classes at the offsets the attached module gives (SScriptPatchVars) and call
// natives through the module's import slots.
#include "engine/script/scriptcall.h"
#include "engine/script/scriptkit.h"
#include "engine/script/scriptpatchkit.h"
#include "script/scriptadaptersgen.h"
#include "script/scriptimports.h"
#include "scripts/library/basefunc/basefuncdelayed.h"

#include <cstring>

namespace {

constexpr unsigned short kTryGovson = 2499;
constexpr unsigned short kSingerDead = 2544;
constexpr unsigned short kExitBoxEnter = 2535;
constexpr unsigned short kActionShow = 2127;
constexpr unsigned short kStartScene2 = 2060;
constexpr uint32_t kBunnySeated = 0x100000;
constexpr uint16_t kPhonePlacedLabel = 12;

// A member of the instance's variables, or null when it lies past the class's instance size.
template <class T>
T* Member(_ScriptState* ctx, uint32_t offset)
{
    // The offset is compared with the size before the subtraction, because the unsigned difference
    // would wrap for an offset past the end. With an instance size of 16, a 4-byte member at 12
    // leaves 4 and fits, while one at 14 leaves 2 and gives null.
    if (!ctx || !ctx->m_pInstanceVars || !ctx->m_pClass || offset > ctx->m_pClass->m_lInstanceSize ||
        ctx->m_pClass->m_lInstanceSize - offset < sizeof(T))
        return nullptr;
    return reinterpret_cast<T*>(ctx->m_pInstanceVars + offset);
}

// Copies the bytes out, so the offset need not be aligned for T. A member that does not fit reads
// as zero, and callers take that at face value: flags and level that cannot be read make the bunny
// count as free.
template <class T>
T Read(_ScriptState* ctx, uint32_t offset)
{
    T value{};
    if (const T* p = Member<T>(ctx, offset))
        std::memcpy(&value, p, sizeof value);
    return value;
}

// A 64-byte frame from the script heap for a handler's queued call or state change.
ScriptFrame* HandlerFrame()
{
    // Null when the allocation fails; otherwise the caller owns the frame and has to hand it to
    // ScriptFree.
    auto* frame = static_cast<ScriptFrame*>(ScriptAlloc(64));
    if (frame)
        std::memset(frame, 0, 64);
    return frame;
}

}  // namespace

void PcGrothobunny_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    ScriptPatchRecords* records = ScriptPatchesInUse();
    if (!records)
        return;
    if (id != kTryGovson) {
        if (records->m_pGrothobunnyMessages)
            records->m_pGrothobunnyMessages(ctx, id, payload);
        return;
    }
    ScriptFrame* frame = HandlerFrame();
    if (!frame)
        return;
    const SScriptPatchVars& v = records->m_Vars;
    const uint32_t flags = Read<uint32_t>(ctx, v.m_lBunnyFlags);
    const int32_t level = Read<int32_t>(ctx, v.m_lBunnyPerceptionLevel);
    // Either condition alone makes her busy. Flags 0x1 with level 3 retries because of the level;
    // flags 0x1 with level 0 sits down, since bit 0 is not the tested bit.
    if ((flags & kBunnySeated) || level != 0) {
        ScriptPatchNote(ctx, "evm02_trygovson while busy (actor flags %x, perception level %d)", flags, level);
        __kv_rt_call_any(ctx, frame, 0, &records->m_GrothobunnyRetryGovsonRequest);
    } else if (records->m_pGrothobunnySitDown) {
        ScriptPatchNote(ctx, "evm02_trygovson while free: sits down");
        // The target state goes into the frame first, because the call that follows is given the
        // frame and the change-state function but not the state itself.
        KvWriteTarget(frame, records->m_pGrothobunnySitDown);
        __kv_rt_call_state(ctx, frame, 0, ScriptRuntimeRecordsInUse()->m_pChangeState);
    }
    ScriptFree(frame);
}

float PcGrothobunny_RetryGovsonRequest(_ScriptState* ctx)
{
    // The second argument makes room for the frame of the function called below, reached through
    // m_pCallee; a function that makes no script call passes 0.
    KVN_BEGIN(KvNoLocals, sizeof(KvFrame<SBasefuncDelayedSend>));
    if (!ScriptPatchesInUse() || !ScriptPatchesInUse()->m_pSendDelayedMessageInFork) {
        KVN_RETURN();
    }
    {
        // The pointer stays inside its block and is fetched again after KVN_CALL, so no C++ local
        // is relied on across the call.
        auto* send = reinterpret_cast<KvFrame<SBasefuncDelayedSend>*>(self->m_Header.m_pCallee);
        send->m_Locals = {};
        send->m_Locals.m_fDelay = 20.0f;
        send->m_Locals.m_rTarget = ctx->m_rGeom;
        // The message goes to her own object with the id that queued this function, so
        // PcGrothobunny_ProcessMessage decides afresh when it arrives: still busy means another 20
        // s, free means she sits down.
        send->m_Locals.m_Message.m_nId = kTryGovson;
    }
    KVN_CALL(*ScriptPatchesInUse()->m_pSendDelayedMessageInFork);
    {
        const auto* send = reinterpret_cast<const KvFrame<SBasefuncDelayedSend>*>(self->m_Header.m_pCallee);
        // The handle is read from the callee's frame once the call has returned. Without room for
        // eight bytes at the offset it is dropped, but the delayed message stays under way.
        if (auto* retry = Member<uint64_t>(ctx, ScriptPatchesInUse()->m_Vars.m_lBunnyRetryThread))
            std::memcpy(retry, &send->m_Locals.m_lHandle, sizeof *retry);
        ScriptPatchNote(ctx, "evm02_trygovson again in 20 s");
    }
    KVN_RETURN();
    KVN_END();
}

void PcLevelcontrolM03_ProcessMessage(_ScriptState* ctx, unsigned short id, void* payload)
{
    ScriptPatchRecords* records = ScriptPatchesInUse();
    void* const* imports = ScriptPatchImportsInUse();
    if (!records)
        return;
    // Without the import table the natives cannot be reached, so even the two patched messages
    // then go to the kept handler.
    if ((id != kSingerDead && id != kExitBoxEnter) || !imports) {
        if (records->m_pLevelcontrolM03Messages)
            records->m_pLevelcontrolM03Messages(ctx, id, payload);
        return;
    }
    const SScriptPatchVars& v = records->m_Vars;
    const uint32_t singer = Read<uint32_t>(ctx, v.m_lSingerTarget);
    if (id == kSingerDead) {
        ScriptImport::Ztk3Actor__Changemapiconandcharactertype(imports)(static_cast<int>(singer), 3, 1);
        // Bit 1 stands for the objective completed below. Bits 0 before give 2 and the exit stays
        // as it is; bits 1 before give 3 and the exit is shown. The local copy carries the new
        // value to that check even if the member cannot be written.
        uint32_t done = Read<uint32_t>(ctx, v.m_lObjectivesDone) | 2u;
        if (auto* bits = Member<uint32_t>(ctx, v.m_lObjectivesDone))
            *bits = done;
        ScriptImport::Silevelcontrol__Completeobjective(imports)(1);
        if ((done & 3u) == 3u) {
            const uint32_t exit = Read<uint32_t>(ctx, v.m_lExitObject);
            ScriptPatchNote(ctx, "evm03_singerdead with both objectives done shows the exit (%x)", exit);
            ScriptSF::SendCommand(exit, kActionShow, nullptr, ctx->m_rGeom);
        }
        return;
    }
    if (!ScriptImport::Zactor__Isdead(imports)(static_cast<int>(singer))) {
        ScriptPatchNote(ctx, "evm03_exitboxenter kills the first target %x", singer);
        ScriptImport::Ztk3Actor__Die(imports)(static_cast<int>(singer));
    }
    ScriptImport::Silevelcontrol__Remove_Existing_Eventcam(imports)();
    uint64_t zero = 0;
    ScriptSF::SendCommand(Read<uint32_t>(ctx, v.m_lExitCutSequence), kStartScene2, &zero, ctx->m_rGeom);
}

float PcScientist_InspectSuitcaseState_run(_ScriptState* ctx)
{
    ScriptPatchRecords* records = ScriptPatchesInUse();
    if (!records || !records->m_pInspectSuitcaseStateRun)
        return 0.0f;
    const ScriptFrame* frame = __kv_rt_frame(ctx);
    void* const* imports = ScriptPatchImportsInUse();
    // The top bit of the label is masked off, so 0x800C matches 12 just as 0x000C does. The phone
    // is moved before the kept run function is called, and that call follows at any label, with
    // its result handed back unchanged.
    if (frame && (frame->m_nLabel & 0x7FFF) == kPhonePlacedLabel && imports) {
        const uint32_t phone = Read<uint32_t>(ctx, records->m_Vars.m_lPhone);
        const uint32_t drop = Read<uint32_t>(ctx, records->m_Vars.m_lPhoneDropPoint);
        ScriptImport::Zgeom__Copyobjectposdir(imports)(static_cast<int>(phone), static_cast<int>(drop));
        ScriptPatchNote(ctx, "puts the phone %x at the drop point %x", phone, drop);
    }
    return records->m_pInspectSuitcaseStateRun(ctx);
}
