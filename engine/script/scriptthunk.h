// The adapter and thunk family of the native interface table. The build step that reads
// scriptinterfaces.tsv makes one adapter and one thunk per row from these templates:
// - an adapter takes the script-side arguments, stores them in a zeroed ScriptCall (ScriptStore*)
//   and returns the result read at the native's own width (ScriptReadResult);
// - a thunk (ScriptThunkRun) unpacks the record by the row's shape, converts what the row's special
//   conversion asks, calls the native and stores its result (an "m" row's three floats, or the
//   whole record a native of such a row answers, go through the script's result pointer). Every native parameter type is
//   checked at compile time against the row's signature letters and conversion, so a native
//   declared for another row does not build.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptpayload.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <type_traits>
#include <utility>

// Special conversions of a row.
enum : uint8_t {
    kScriptConvNone = 0,
    kScriptConvRefOut = 1,    // a pointer to a 32-bit REF the native takes as REF&
    kScriptConvRefArray = 2,  // a pointer to 32-bit REFs and, next, their capacity
    kScriptConvEvent = 3,     // an event argument: the native takes (id, payload)
    kScriptConvTask = 4,      // a ScriptTask by value
    kScriptConvVariadic = 5,  // a format text and a variable list, formatted by the adapter
};

// The largest REF array a thunk converts.
inline constexpr int kScriptRefArrayLimit = 256;
// The adapters' buffer for formatted text.
inline constexpr int kScriptTextBuffer = 1024;

// What the thunk needs of a row: its signature letters (result first, one per argument, without
// the "v" of a variable list), its special conversion with the argument it applies to, and the
// SDL log priority its formatted text is logged at (0 none).
struct ScriptRowShape {
    char m_aSig[12];
    uint8_t m_nConv;
    int8_t m_nSpecial;
    uint8_t m_nLogPriority;
};

// The stops of the call path: log one critical line and abort.
[[noreturn]] void ScriptThunkRefTooWide(const char* name, uint64_t value);
[[noreturn]] void ScriptThunkArrayTooLarge(const char* name, int64_t capacity);
// Logs a variadic row's formatted text as "script: %s" at the given SDL priority.
void ScriptThunkLogText(int priority, const char* text);

namespace ScriptThunkDetail {

enum Kind : uint8_t { kWord, kFloat, kText, kPointer, kRefOut, kRefArray, kEventId, kEventPayload, kTask };

// Where each native parameter comes from.
struct Layout {
    int m_nScriptArgs = 0;
    int m_nNativeParams = 0;
    bool m_bVectorResult = false;
    Kind m_aKind[12] = {};
    uint8_t m_aSlot[12] = {};  // word or float slot of the native parameter
};

constexpr int SigLength(const ScriptRowShape& s)
{
    int n = 0;
    while (n < 12 && s.m_aSig[n])
        ++n;
    return n;
}

constexpr Layout LayoutOf(const ScriptRowShape& s)
{
    Layout l;
    int letters = SigLength(s);
    l.m_bVectorResult = s.m_aSig[0] == 'm';
    int word = l.m_bVectorResult ? 1 : 0;  // the hidden result pointer takes word slot 0
    int real = 0;
    l.m_nScriptArgs = letters - 1;
    int p = 0;
    for (int j = 0; j + 1 < letters; ++j) {
        char c = s.m_aSig[j + 1];
        bool special = s.m_nSpecial == j;
        if (c == 'f') {
            l.m_aKind[p] = kFloat;
            l.m_aSlot[p++] = static_cast<uint8_t>(real++);
            continue;
        }
        uint8_t slot = static_cast<uint8_t>(word++);
        if (special && s.m_nConv == kScriptConvEvent) {
            l.m_aKind[p] = kEventId;
            l.m_aSlot[p++] = slot;
            l.m_aKind[p] = kEventPayload;
            l.m_aSlot[p++] = slot;
            continue;
        }
        Kind k = c == 'w' ? kWord : c == 's' ? kText : kPointer;
        if (special && s.m_nConv == kScriptConvRefOut)
            k = kRefOut;
        else if (special && s.m_nConv == kScriptConvRefArray)
            k = kRefArray;
        else if (special && s.m_nConv == kScriptConvTask)
            k = kTask;
        l.m_aKind[p] = k;
        l.m_aSlot[p++] = slot;
    }
    l.m_nNativeParams = p;
    return l;
}

// The first native parameter of a kind.
constexpr int ParamOfKind(const Layout& l, Kind k)
{
    int p = 0;
    while (p < l.m_nNativeParams && l.m_aKind[p] != k)
        ++p;
    return p;
}

template <class T>
inline constexpr bool kIsVector = std::is_same_v<std::remove_cvref_t<T>, ZVector3<float>>;

// A record a native answers whole through the result pointer of an "m" row, in place of three
// floats (a cover record): plain data, in 32-bit fields, larger than a vector.
template <class T>
constexpr bool IsResultRecord()
{
    if constexpr (std::is_class_v<T> && std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>)
        return sizeof(T) > sizeof(ZVector3<float>) && sizeof(T) % 4 == 0;
    else
        return false;
}
template <class T>
inline constexpr bool kIsResultRecord = IsResultRecord<T>();

template <class T>
inline constexpr bool kIsWordType = (std::is_integral_v<T> || std::is_enum_v<T>) && !std::is_same_v<T, REF&>;

// Checks one native parameter against what the row says it is.
template <class T, Kind K>
constexpr bool Fits()
{
    if constexpr (K == kWord)
        return kIsWordType<T>;
    else if constexpr (K == kFloat)
        return std::is_same_v<T, float>;
    else if constexpr (K == kText)
        return std::is_same_v<T, const char*>;
    else if constexpr (K == kPointer)
        return (std::is_pointer_v<T> && !std::is_same_v<T, REF*> && !std::is_same_v<T, const char*>) ||
               (kIsVector<T> && !std::is_reference_v<T>) || std::is_same_v<T, const ZVector3<float>&>;
    else if constexpr (K == kRefOut)
        return std::is_same_v<T, REF&>;
    else if constexpr (K == kRefArray)
        return std::is_same_v<T, REF*>;
    else if constexpr (K == kEventId)
        return std::is_same_v<T, unsigned short>;
    else if constexpr (K == kEventPayload)
        return std::is_pointer_v<T>;
    else
        return std::is_same_v<T, ScriptTask>;
}

// A word argument at the native's width: a REF zero-extended from 32 bits, a 64-bit signed value
// sign-extended from 32 bits, narrower values from their low bits (a flag from the low 8 bits).
template <class T>
inline T WordAs(uint64_t slot)
{
    if constexpr (std::is_same_v<T, bool>)
        return static_cast<uint8_t>(slot) != 0;
    else if constexpr (std::is_enum_v<T>)
        return static_cast<T>(static_cast<int32_t>(slot));
    else if constexpr (sizeof(T) == 8 && std::is_unsigned_v<T>)
        return static_cast<T>(static_cast<uint32_t>(slot));
    else if constexpr (sizeof(T) == 8)
        return static_cast<T>(static_cast<int32_t>(slot));
    else
        return static_cast<T>(slot);
}

// The locals a thunk keeps for REF conversions; the array only in thunks of REF-array rows.
struct RefOutLocals {
    REF m_lRefOut = 0;
    uint32_t* m_pRefOut = nullptr;
};
// An event argument's payload in the engine layout while the native runs.
struct EventLocals : RefOutLocals {
    ScriptPayload m_Payload;
    void* m_pEnginePayload = nullptr;
};
struct RefArrayLocals : RefOutLocals {
    REF m_aRefs[kScriptRefArrayLimit];
    uint32_t* m_pRefArray = nullptr;
    int m_iRefCount = 0;
};

template <class T, Kind K, class Locals>
inline decltype(auto) Arg(ScriptCall* call, int slot, Locals& locals)
{
    if constexpr (K == kWord)
        return WordAs<T>(call->m_aWords[slot]);
    else if constexpr (K == kFloat)
        return call->m_afFloats[slot];
    else if constexpr (K == kText)
        return reinterpret_cast<const char*>(static_cast<uintptr_t>(call->m_aWords[slot]));
    else if constexpr (K == kPointer) {
        void* p = reinterpret_cast<void*>(static_cast<uintptr_t>(call->m_aWords[slot]));
        if constexpr (kIsVector<T>) {
            ZVector3<float> v{};
            if (p)
                std::memcpy(&v, p, sizeof v);
            return v;
        } else {
            return static_cast<T>(p);
        }
    } else if constexpr (K == kRefOut) {
        return static_cast<REF&>(locals.m_lRefOut);
    } else if constexpr (K == kRefArray) {
        return static_cast<REF*>(locals.m_aRefs);
    } else if constexpr (K == kEventId) {
        return static_cast<unsigned short>(call->m_aWords[slot]);
    } else if constexpr (K == kEventPayload) {
        (void)slot;
        return static_cast<T>(locals.m_pEnginePayload);
    } else {
        ScriptTask task;
        task.m_lFirst = static_cast<uint32_t>(call->m_aWords[slot]);
        task.m_lSecond = static_cast<uint32_t>(call->m_aWords[slot] >> 32);
        return task;
    }
}

template <class R>
struct NativeTypes;
template <class R, class... A>
struct NativeTypes<R (*)(A...)> {
    using Result = R;
    using Params = std::tuple<A...>;
    static constexpr bool kVariadic = false;
};
template <class R, class... A>
struct NativeTypes<R (*)(A..., ...)> {
    using Result = R;
    using Params = std::tuple<A...>;
    static constexpr bool kVariadic = true;
};

template <class R>
constexpr bool ResultFits(char letter)
{
    if (letter == 'v')
        return std::is_void_v<R>;
    if (letter == 'f')
        return std::is_same_v<R, float>;
    if (letter == 'm')
        return std::is_same_v<R, ZVector3<float>> || kIsResultRecord<R>;
    if constexpr (std::is_void_v<R>)
        return false;
    else
        return kIsWordType<R>;
}

template <int Row, class R>
inline void StoreWordResult(ScriptCall* call, const char* name, R value)
{
    if constexpr (std::is_same_v<R, REF>) {
        if (value > 0xFFFFFFFFul)
            ScriptThunkRefTooWide(name, value);
    }
    call->m_lWordResult = static_cast<uint32_t>(value);
}

template <ScriptRowShape S, class Params, size_t... I>
constexpr bool AllFit(std::index_sequence<I...>)
{
    return (Fits<std::tuple_element_t<I, Params>, LayoutOf(S).m_aKind[I]>() && ...);
}

}  // namespace ScriptThunkDetail

// True when the native's parameters and result fit the row's shape (what a thunk asserts).
template <ScriptRowShape S, auto Native>
constexpr bool ScriptNativeFits()
{
    using namespace ScriptThunkDetail;
    using Types = NativeTypes<decltype(Native)>;
    using Params = typename Types::Params;
    constexpr Layout L = LayoutOf(S);
    if constexpr (Types::kVariadic != (S.m_nConv == kScriptConvVariadic))
        return false;
    else if constexpr (std::tuple_size_v<Params> != static_cast<size_t>(L.m_nNativeParams))
        return false;
    else
        return ResultFits<typename Types::Result>(S.m_aSig[0]) &&
               ScriptThunkDetail::AllFit<S, Params>(std::make_index_sequence<L.m_nNativeParams>{});
}

// The thunk of row `Row` with shape S over the native `Native`.
template <int Row, ScriptRowShape S, auto Native>
void ScriptThunkRun(ScriptCall* call, const char* name)
{
    using namespace ScriptThunkDetail;
    using Types = NativeTypes<decltype(Native)>;
    using R = typename Types::Result;
    using Params = typename Types::Params;
    static constexpr Layout L = LayoutOf(S);
    constexpr bool kVariadicRow = S.m_nConv == kScriptConvVariadic;
    static_assert(ScriptNativeFits<S, Native>(),
                  "the native's parameters or result do not match the row's signature letters or conversion");

    std::conditional_t<S.m_nConv == kScriptConvRefArray, RefArrayLocals,
                       std::conditional_t<S.m_nConv == kScriptConvEvent, EventLocals, RefOutLocals>>
        locals;
    if constexpr (S.m_nConv == kScriptConvEvent) {
        // The payload crosses into the engine's layout and its changes come back afterwards.
        constexpr int slot = L.m_aSlot[ParamOfKind(L, kEventPayload)];
        locals.m_pEnginePayload = ScriptPayloadFromScript(static_cast<unsigned short>(call->m_aWords[slot]),
                                                          call->m_apPayloads[slot], &locals.m_Payload);
    }
    if constexpr (S.m_nConv == kScriptConvRefOut) {
        constexpr int slot = L.m_aSlot[ParamOfKind(L, kRefOut)];
        locals.m_pRefOut = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(call->m_aWords[slot]));
        if (locals.m_pRefOut)
            locals.m_lRefOut = *locals.m_pRefOut;
    }
    if constexpr (S.m_nConv == kScriptConvRefArray) {
        constexpr int slot = L.m_aSlot[ParamOfKind(L, kRefArray)];
        int64_t capacity = static_cast<int32_t>(call->m_aWords[slot + 1]);
        if (capacity > kScriptRefArrayLimit)
            ScriptThunkArrayTooLarge(name, capacity);
        locals.m_pRefArray = reinterpret_cast<uint32_t*>(static_cast<uintptr_t>(call->m_aWords[slot]));
        locals.m_iRefCount = capacity > 0 && locals.m_pRefArray ? static_cast<int>(capacity) : 0;
        for (int i = 0; i < locals.m_iRefCount; ++i)
            locals.m_aRefs[i] = locals.m_pRefArray[i];
    }

    auto invoke = [&]<size_t... I>(std::index_sequence<I...>) -> decltype(auto) {
        if constexpr (kVariadicRow) {
            // The adapter formatted the text; the native gets it behind "%s".
            const char* text = reinterpret_cast<const char*>(static_cast<uintptr_t>(call->m_aWords[L.m_aSlot[sizeof...(I) - 1]]));
            if constexpr (S.m_nLogPriority != 0)
                ScriptThunkLogText(S.m_nLogPriority, text);
            return [&]<size_t... J>(std::index_sequence<J...>) -> decltype(auto) {
                return Native(Arg<std::tuple_element_t<J, Params>, L.m_aKind[J]>(call, L.m_aSlot[J], locals)..., "%s", text);
            }(std::make_index_sequence<sizeof...(I) - 1>{});
        } else {
            return Native(Arg<std::tuple_element_t<I, Params>, L.m_aKind[I]>(call, L.m_aSlot[I], locals)...);
        }
    };

    if constexpr (std::is_void_v<R>) {
        invoke(std::make_index_sequence<L.m_nNativeParams>{});
    } else if constexpr (std::is_same_v<R, float>) {
        call->m_fFloatResult = invoke(std::make_index_sequence<L.m_nNativeParams>{});
    } else if constexpr (std::is_same_v<R, ZVector3<float>> || kIsResultRecord<R>) {
        R v = invoke(std::make_index_sequence<L.m_nNativeParams>{});
        void* out = reinterpret_cast<void*>(static_cast<uintptr_t>(call->m_aWords[0]));
        if (out)
            std::memcpy(out, &v, sizeof v);
        call->m_lWordResult = call->m_aWords[0];
    } else {
        R value = invoke(std::make_index_sequence<L.m_nNativeParams>{});
        StoreWordResult<Row, R>(call, name, value);
    }

    if constexpr (S.m_nConv == kScriptConvEvent)
        ScriptPayloadBackToScript(&locals.m_Payload);
    if constexpr (S.m_nConv == kScriptConvRefOut) {
        if (locals.m_lRefOut > 0xFFFFFFFFul)
            ScriptThunkRefTooWide(name, locals.m_lRefOut);
        if (locals.m_pRefOut)
            *locals.m_pRefOut = static_cast<uint32_t>(locals.m_lRefOut);
    }
    if constexpr (S.m_nConv == kScriptConvRefArray) {
        for (int i = 0; i < locals.m_iRefCount; ++i) {
            if (locals.m_aRefs[i] > 0xFFFFFFFFul)
                ScriptThunkRefTooWide(name, locals.m_aRefs[i]);
            locals.m_pRefArray[i] = static_cast<uint32_t>(locals.m_aRefs[i]);
        }
    }
}

// ---- Adapters ----------------------------------------------------------------------------------

// The script-side type of a native parameter: narrow integers and flags as they are, wider words
// as the script's 32-bit word (a REF unsigned), REF arrays and written REFs as pointers to 32-bit
// REFs, a vector taken by value as the pointer the script passes.
template <class T>
struct ScriptSideOf {
    using Type = T;
};
template <>
struct ScriptSideOf<REF> {
    using Type = uint32_t;
};
template <>
struct ScriptSideOf<long> {
    using Type = int32_t;
};
template <>
struct ScriptSideOf<unsigned long long> {
    using Type = uint32_t;
};
template <>
struct ScriptSideOf<long long> {
    using Type = int32_t;
};
template <>
struct ScriptSideOf<REF*> {
    using Type = uint32_t*;
};
template <>
struct ScriptSideOf<REF&> {
    using Type = uint32_t*;
};
template <>
struct ScriptSideOf<ZVector3<float>> {
    using Type = const float*;
};
template <>
struct ScriptSideOf<const ZVector3<float>&> {
    using Type = const float*;
};

// The script-side type of the native's parameter I.
template <auto Native, int I>
using ScriptArg = typename ScriptSideOf<
    std::tuple_element_t<I, typename ScriptThunkDetail::NativeTypes<decltype(Native)>::Params>>::Type;

// The script's result pointer of an "m" row: three floats, or the record the native answers.
template <class R>
struct ScriptOutOf {
    using Type = R*;
};
template <>
struct ScriptOutOf<ZVector3<float>> {
    using Type = float*;
};
template <auto Native>
using ScriptOut = typename ScriptOutOf<typename ScriptThunkDetail::NativeTypes<decltype(Native)>::Result>::Type;

// The script-side type of the native's word result.
template <auto Native>
using ScriptResult = typename ScriptSideOf<typename ScriptThunkDetail::NativeTypes<decltype(Native)>::Result>::Type;

// Word slots: narrow unsigned values zero-extended, everything else of 32 bits or less
// sign-extended, pointers as they are.
template <class T>
inline uint64_t ScriptStoreWord(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
    else if constexpr (std::is_enum_v<T>)
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value)));
    else if constexpr (std::is_same_v<T, bool> || (std::is_unsigned_v<T> && sizeof(T) < 4))
        return static_cast<uint64_t>(value);
    else if constexpr (sizeof(T) < 4)
        return static_cast<uint64_t>(static_cast<int64_t>(value));
    else
        return static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(value)));
}

inline void ScriptStoreEvent(ScriptCall* call, int slot, const _ZSC_EVENT& event)
{
    call->m_aWords[slot] = event.m_nId;
    call->m_apPayloads[slot] = event.m_pPayload;
}

inline uint64_t ScriptStoreTask(const ScriptTask& task)
{
    return static_cast<uint64_t>(task.m_lFirst) | (static_cast<uint64_t>(task.m_lSecond) << 32);
}

// The word result at the native's width.
template <class T>
inline T ScriptReadResult(uint64_t slot)
{
    if constexpr (std::is_same_v<T, bool>)
        return static_cast<uint8_t>(slot) != 0;
    else
        return static_cast<T>(slot);
}
