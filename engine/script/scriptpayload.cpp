/*
 * Copies message payloads field by field between the engine's layout and the scripts' layout,
 * driven by a table row found from the message id. ScriptDeliverMessage does the round trip in one
 * call around the handler. For a payload coming from a script the trip is split:
 * ScriptPayloadFromScript fills the caller's record, and ScriptPayloadBackToScript later uses that
 * record to return the changes. Both paths share the per-id layout cache and the handle table,
 * which are unlocked statics that stay filled until ScriptForgetMessageLayouts and
 * ScriptResetHostHandles clear them.
 */
#include "engine/script/scriptpayload.h"

#include "engine/scene/enginedatabase.h"
#include "engine/script/scriptengine.h"
#include "engine/script/scriptmessages.h"
#include "engine/script/scriptrunning.h"
#include "host/settings.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A cache entry that says "looked up, no layout".
const SScriptMessageLayout s_NoLayout = {"", 0, 0, 0, 0, nullptr};
// Null means the id has not been looked up yet. There is one slot for each unsigned short value,
// so an id indexes it without a range check.
const SScriptMessageLayout* s_apLayoutCache[65536];

void* s_apHandles[kScriptHostHandles];
// High-water mark: slots from this index on have not been handed out since the last reset.
uint32_t s_lHandleCount = 0;

constexpr unsigned short kDecalVisible = 2061;
constexpr int kPcDecalBody = 24;

// The format must take exactly one string. Streams are flushed by hand because abort need not do
// it.
[[noreturn]] void Stop(const char* format, const char* name)
{
    SDL_LogCritical(SDL_LOG_CATEGORY_APPLICATION, format, name);
    std::fflush(nullptr);
    std::abort();
}

// Sizes on the script side. For byte, word, vector and long fields the engine side has the same
// size, which is why those kinds can be copied raw.
uint32_t ScriptFieldSize(uint16_t kind)
{
    switch (kind) {
    case kScriptFieldByte: return 1;
    case kScriptFieldVector: return 12;
    case kScriptFieldLong: return 8;
    default: return 4;
    }
}

// A pointer keeps one handle while the table stands, so the whole used range is searched before a
// slot is taken. In an empty table the first pointer goes to slot 0 and gets handle 1, the next
// new one gets 2; 0 is kept for null.
uint32_t HandleOf(void* pointer)
{
    if (!pointer)
        return 0;
    uint32_t empty = kScriptHostHandles;
    for (uint32_t i = 0; i < s_lHandleCount; ++i) {
        if (s_apHandles[i] == pointer)
            return i + 1;
        if (!s_apHandles[i] && empty == kScriptHostHandles)
            empty = i;
    }
    if (empty == kScriptHostHandles) {
        if (s_lHandleCount >= kScriptHostHandles)
            Stop("%s", "scripts: out of host handles");
        empty = s_lHandleCount++;
    }
    s_apHandles[empty] = pointer;
    return empty + 1;
}

void* PointerOf(uint32_t handle)
{
    // A number that was not handed out answers null: with 3 slots in use, handle 5 gives index 4,
    // which is not below 3.
    return handle != 0 && handle - 1 < s_lHandleCount ? s_apHandles[handle - 1] : nullptr;
}

// The bytes of a script payload that conversion may touch: the layout's script size, also where
// it exceeds the message's body size ("actordamage", "actorhurt", "m06_playwalkiespeech": their
// script records hold 8-byte text pointers).
uint32_t ScriptSideLimit(const SScriptMessageLayout* layout)
{
    return layout->m_nScriptSize;
}

// The limit counts script-side bytes. A field starting at or past it is skipped, and script bytes
// that no field covers are left as they were.
void EngineToScript(const SScriptMessageLayout* layout, const uint8_t* engine, uint8_t* script, uint32_t limit)
{
    for (uint16_t i = 0; i < layout->m_nFields; ++i) {
        const SScriptMessageField& f = layout->m_pFields[i];
        if (f.m_nScript >= limit)
            continue;
        uint32_t room = limit - f.m_nScript;
        uint32_t size = ScriptFieldSize(f.m_nKind);
        const uint8_t* from = engine + f.m_nEngine;
        uint8_t* to = script + f.m_nScript;
        if (f.m_nKind == kScriptFieldByte || f.m_nKind == kScriptFieldWord || f.m_nKind == kScriptFieldVector ||
            f.m_nKind == kScriptFieldLong) {
            // Raw kinds are cut at the limit: a vector at offset 12 with limit 20 has room 8, so 8
            // of its 12 bytes are copied.
            std::memcpy(to, from, size < room ? size : room);
            continue;
        }
        // The converted kinds are written whole or not at all, since part of a REF or handle would
        // be a different value.
        if (room < 4)
            continue;
        uint64_t wide;
        std::memcpy(&wide, from, sizeof wide);
        uint32_t narrow = static_cast<uint32_t>(wide);
        // Dropping the upper half of a REF would make it name something else: 0x100000005 would
        // arrive as 5. Widened fields are exempt and pass on their low half.
        if (f.m_nKind == kScriptFieldRef && wide > 0xFFFFFFFFull)
            Stop("script message %s: REF wider than 32 bits", layout->m_pName);
        if (f.m_nKind == kScriptFieldHandle)
            narrow = HandleOf(reinterpret_cast<void*>(static_cast<uintptr_t>(wide)));
        std::memcpy(to, &narrow, sizeof narrow);
    }
}

// The reverse of EngineToScript, with the limit again on the script side. Engine bytes outside the
// written fields keep their value, so a sender's payload can be converted back in place.
void ScriptToEngine(const SScriptMessageLayout* layout, const uint8_t* script, uint8_t* engine, uint32_t limit)
{
    for (uint16_t i = 0; i < layout->m_nFields; ++i) {
        const SScriptMessageField& f = layout->m_pFields[i];
        if (f.m_nScript >= limit)
            continue;
        uint32_t room = limit - f.m_nScript;
        uint32_t size = ScriptFieldSize(f.m_nKind);
        const uint8_t* from = script + f.m_nScript;
        uint8_t* to = engine + f.m_nEngine;
        if (f.m_nKind == kScriptFieldByte || f.m_nKind == kScriptFieldWord || f.m_nKind == kScriptFieldVector ||
            f.m_nKind == kScriptFieldLong) {
            std::memcpy(to, from, size < room ? size : room);
            continue;
        }
        if (room < 4)
            continue;
        uint32_t narrow;
        std::memcpy(&narrow, from, sizeof narrow);
        // Zero-extended, so a script's 0xFFFFFFFF becomes 4294967295 and not -1.
        uint64_t wide = narrow;
        if (f.m_nKind == kScriptFieldHandle)
            wide = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(PointerOf(narrow)));
        std::memcpy(to, &wide, sizeof wide);
    }
}

const SScriptMessageLayout* SearchLayouts(unsigned short id)
{
    const char* engineName = nullptr;
    if (id < kScriptMsgFirst) {
        // Without scene data or a name for the id there is nothing to match by, and the caller
        // caches that answer too.
        engineName = g_pEngineData ? g_pEngineData->GetZMsgName(id) : nullptr;
        if (!engineName || !*engineName)
            return nullptr;
    }
    const SScriptMessageLayout* tables[2] = {g_aScriptLayoutsFirst, g_aScriptLayoutsSecond};
    const uint32_t counts[2] = {g_lScriptLayoutsFirst, g_lScriptLayoutsSecond};
    for (int t = 0; t < 2; ++t) {
        for (uint32_t i = 0; i < counts[t]; ++i) {
            const SScriptMessageLayout& row = tables[t][i];
            if (engineName) {
                // The comparison ignores case because the rows hold lower-case names and the
                // engine's name may not be.
                if (SDL_strcasecmp(row.m_pName, engineName) == 0)
                    return &row;
                continue;
            }
            // Fixed row ids below 2048 are engine ids of another program; here they match by name.
            unsigned short rowId = row.m_nId >= kScriptMsgFirst ? row.m_nId
                                   : row.m_nId == 0         ? ScriptEngine::GetRegisterZMessageID(row.m_pName)
                                                            : 0;
            // Here id is at least kScriptMsgFirst, so the 0 given to rows with low fixed ids
            // cannot match.
            if (rowId == id)
                return &row;
        }
    }
    return nullptr;
}

}  // namespace

const SScriptMessageLayout* FindScriptMessageLayout(unsigned short id)
{
    // A reference to the slot, so the assignment below fills the cache. Misses store s_NoLayout,
    // which spares them another search through both tables.
    const SScriptMessageLayout*& cached = s_apLayoutCache[id];
    if (!cached) {
        const SScriptMessageLayout* found = SearchLayouts(id);
        cached = found ? found : &s_NoLayout;
    }
    return cached == &s_NoLayout ? nullptr : cached;
}

// Answers rest on the scene's message names and the registered script ids, so cached ones are good
// only as long as those stay the same.
void ScriptForgetMessageLayouts()
{
    std::memset(s_apLayoutCache, 0, sizeof s_apLayoutCache);
}

int GetNativeMessageBodySize(unsigned short id)
{
    // Tested ahead of the lookup, so this size wins even if the message has a layout.
    if (id == kDecalVisible && Settings() && Settings()->m_bPcScripts)
        return kPcDecalBody;
    if (const SScriptMessageLayout* layout = FindScriptMessageLayout(id))
        return layout->m_nEngineSize;
    return GetMessageBodySize(id);
}

namespace {

// Deliveries under way, one inside another's handler. Script refs come from the scene, so two
// scripts can name each other (or one itself) as the one to pass a message on to; such a ring
// would nest deliveries until the stack ran out.
int s_iDeliveryDepth = 0;

// Ties the count to a scope, so it drops again on the early return without a layout as well as at
// the end.
struct SDeliveryDepth {
    SDeliveryDepth() { ++s_iDeliveryDepth; }
    ~SDeliveryDepth() { --s_iDeliveryDepth; }
};

}  // namespace

void ScriptDeliverMessage(ScriptMessageHandler handler, _ScriptState* state, unsigned short id, void* payload)
{
    // Refused before counting: a dropped message changes neither its count nor
    // g_lLastScriptMessage.
    if (s_iDeliveryDepth >= kScriptDeliveryDepthMax) {
        SDL_Log("script: message %u nested %d deliveries deep, not delivered", id, s_iDeliveryDepth);
        return;
    }
    SDeliveryDepth depth;
    ++g_ScriptMessageCounts[id];
    g_lLastScriptMessage = id;
    const SScriptMessageLayout* layout = payload ? FindScriptMessageLayout(id) : nullptr;
    if (!layout) {
        handler(state, id, payload);
        return;
    }
    if (layout->m_nScriptSize > kScriptPayloadMax)
        Stop("script message %s: payload too large", layout->m_pName);
    alignas(16) uint8_t buffer[kScriptPayloadMax] = {};
    // The limit is the whole buffer, which belongs to this call; nested deliveries each have their
    // own.
    EngineToScript(layout, static_cast<const uint8_t*>(payload), buffer, kScriptPayloadMax);
    handler(state, id, buffer);
    // Written after the handler returns, so the payload must still be alive then.
    ScriptToEngine(layout, buffer, static_cast<uint8_t*>(payload), kScriptPayloadMax);
}

void* ScriptPayloadFromScript(unsigned short id, void* payload, ScriptPayload* record)
{
    // Cleared first, so that ScriptPayloadBackToScript does nothing after a null payload or one
    // without a layout.
    record->m_pScript = nullptr;
    record->m_pLayout = nullptr;
    if (!payload)
        return nullptr;
    const SScriptMessageLayout* layout = FindScriptMessageLayout(id);
    if (!layout)
        return payload;
    // This buffer holds the engine layout, so the engine size must fit, where delivery checks the
    // script size.
    if (layout->m_nEngineSize > kScriptPayloadMax)
        Stop("script message %s: payload too large", layout->m_pName);
    // The record's buffer has no initial value, and engine bytes that no field fills must read as
    // zero.
    std::memset(record->m_aBuffer, 0, sizeof record->m_aBuffer);
    ScriptToEngine(layout, static_cast<const uint8_t*>(payload), record->m_aBuffer, ScriptSideLimit(layout));
    // Kept for the way back: payload and record must both outlive the engine's use of the returned
    // buffer.
    record->m_pScript = payload;
    record->m_pLayout = layout;
    return record->m_aBuffer;
}

void ScriptPayloadBackToScript(ScriptPayload* record)
{
    if (record->m_pScript && record->m_pLayout)
        EngineToScript(record->m_pLayout, record->m_aBuffer, static_cast<uint8_t*>(record->m_pScript),
                       ScriptSideLimit(record->m_pLayout));
}

// No handle may be kept across this: it resolves to null at first, and later to whichever pointer
// takes its slot.
void ScriptResetHostHandles()
{
    std::memset(s_apHandles, 0, sizeof s_apHandles);
    s_lHandleCount = 0;
}
