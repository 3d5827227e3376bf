// Message payloads between the engine's 64-bit layout and the compiled scripts' 32-bit layout.
// A message with a layout is converted field by field both ways: REFs narrow to 32 bits (and
// widen back), pointers become small host handles; a message without one passes unchanged.
// Messages delivered to scripts are counted by id for the crash report. Main thread only.
#pragma once

#include "engine/script/scriptrecords.h"

#include <cstdint>

// Field kinds (script side <-> engine side).
enum : uint16_t {
    kScriptFieldByte = 0,    // 1 byte <-> 1 byte
    kScriptFieldWord = 1,    // 32 bits <-> 32 bits
    kScriptFieldVector = 2,  // three floats <-> three floats
    kScriptFieldRef = 3,     // 32-bit REF <-> 64-bit REF
    kScriptFieldLong = 4,    // 64 bits <-> 64 bits
    kScriptFieldHandle = 5,  // 32-bit host handle <-> pointer
    kScriptFieldWiden = 6,   // 32 bits <-> 64-bit field (zero-extended; the low half back)
};

struct SScriptMessageField {
    uint16_t m_nKind;
    uint16_t m_nScript;  // byte offset in the script layout
    uint16_t m_nEngine;  // byte offset in the engine layout
};

struct SScriptMessageLayout {
    const char* m_pName;  // lower case
    uint16_t m_nId;       // 0: the script id of the name
    uint16_t m_nScriptSize;
    uint16_t m_nEngineSize;
    uint16_t m_nFields;
    const SScriptMessageField* m_pFields;
};

// The two layout tables, searched in order (made by the build from scriptlayouts.tsv).
extern const SScriptMessageLayout g_aScriptLayoutsFirst[];
extern const uint32_t g_lScriptLayoutsFirst;
extern const SScriptMessageLayout g_aScriptLayoutsSecond[];
extern const uint32_t g_lScriptLayoutsSecond;

inline constexpr int kScriptPayloadMax = 256;
inline constexpr uint32_t kScriptHostHandles = 4096;

// A payload a script passes to the engine, converted for the engine while the call lasts.
struct ScriptPayload {
    void* m_pScript = nullptr;
    const SScriptMessageLayout* m_pLayout = nullptr;
    alignas(16) uint8_t m_aBuffer[kScriptPayloadMax];
};

// The layout of a message id, or null. Ids from 2048 match a row's id (a row id of 0 stands
// for the script id of the row's name); lower ids are the scene's own and match by the engine's
// name of the id alone. Answers are cached per id until ScriptForgetMessageLayouts.
const SScriptMessageLayout* FindScriptMessageLayout(unsigned short id);
void ScriptForgetMessageLayouts();

// The engine-side body size of a message: 24 for "decalvisible" while pc_scripts is on, else
// the layout's engine size, else the script body size (-1 for an engine message).
int GetNativeMessageBodySize(unsigned short id);

// Counts the message and delivers it to a handler, the payload converted into a zeroed
// 256-byte script-layout buffer and back afterwards so that the handler's changes reach the
// sender. Without payload or layout the handler gets the payload unchanged.
// A delivery made while kScriptDeliveryDepthMax others are under way (handlers passing messages
// on in a ring) is dropped with one log line.
constexpr int kScriptDeliveryDepthMax = 64;
void ScriptDeliverMessage(ScriptMessageHandler handler, _ScriptState* state, unsigned short id, void* payload);

// A script payload for the engine: null for null, the payload itself without a layout, else the
// record's buffer filled from it. ScriptPayloadBackToScript converts the buffer back.
void* ScriptPayloadFromScript(unsigned short id, void* payload, ScriptPayload* record);
void ScriptPayloadBackToScript(ScriptPayload* record);

// Empties the host-handle table (module detach): handles start again at 1.
void ScriptResetHostHandles();
