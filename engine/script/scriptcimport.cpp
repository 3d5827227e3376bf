// ZScriptC's property read: the class's property list says how many values of which kind the
// scene stream holds; they are packed into a block that the class's Imports reads.
#include "engine/foundation/serializer.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/script/scriptc.h"
#include "engine/script/scriptcheck.h"
#include "engine/script/scriptheap.h"
#include "engine/script/scriptservices.h"
#include "host/mods/modscripts.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <cstring>

namespace {

// A class's values take at most this many bytes (the built-in classes take a few hundred).
constexpr uint32_t kMaxImportBytes = 0x10000;
// Distinct texts shared per scene.
constexpr uint32_t kMaxSharedTexts = 4096;

// The texts read so far in this scene, each one copy on the script heap.
char* s_apTexts[kMaxSharedTexts];
uint32_t s_lTexts = 0;

const char* SharedText(const char* text)
{
    if (!text)
        text = "";
    for (uint32_t i = 0; i < s_lTexts; ++i) {
        if (std::strcmp(s_apTexts[i], text) == 0)
            return s_apTexts[i];
    }
    size_t length = std::strlen(text);
    if (length >= kMaxImportBytes || s_lTexts == kMaxSharedTexts)
        return nullptr;
    auto* copy = static_cast<char*>(ScriptAlloc(static_cast<uint32_t>(length + 1)));
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, length + 1);
    s_apTexts[s_lTexts++] = copy;
    return copy;
}

bool Failed(ISerializerStream& stream)
{
    return !stream.IsSaving() && static_cast<IInputSerializerStream&>(stream).IsFailed();
}

uint32_t KindBytes(unsigned kind)
{
    switch (kind) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 4:
        return 8;
    default:
        return 4;
    }
}

// The block size a property list asks for; 0 with `bad` set for a kind above 6 or a block past
// the bound.
uint32_t BlockSize(const uint16_t* list, bool* bad)
{
    uint32_t size = 0;
    *bad = false;
    for (uint32_t i = 0; list && i < kMaxImportBytes; ++i) {
        unsigned kind = list[i] & 7u;
        uint32_t count = list[i] >> 3;
        if (kind == 6)
            return size;
        if (kind > 6) {
            *bad = true;
            return 0;
        }
        size += count * KindBytes(kind);
        if (size > kMaxImportBytes) {
            *bad = true;
            return 0;
        }
    }
    *bad = list != nullptr;
    return 0;
}

}  // namespace

void ZScriptC::ForgetImportTexts()
{
    // The copies stay on the script heap with the instances that point at them.
    s_lTexts = 0;
}

bool ZScriptC::PostLoad(ISerializerStream& stream)
{
    if (stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME && !stream.IsSaving())
        return LoadSaveGame(stream);
    if (stream.GetContent() != ISerializerStream::CONTENT_SCENEPROPERTIES || stream.IsSaving())
        return true;
    auto& input = static_cast<IInputSerializerStream&>(stream);
    // The values come as one counted container, so that an event without a class (or with
    // values it cannot take) passes over them.
    unsigned given = 0;
    stream.ExchangeContainer(stream.GetToken("Values"), given);
    if (Failed(stream))
        return true;
    // Without scripts the values are read and discarded: no instance, no shared texts.
    if (g_pEngineData && g_pEngineData->m_bNoScripts) {
        for (unsigned i = 0; i < given && !Failed(stream); ++i)
            input.SkipObject();
        return true;
    }
    unsigned wanted = 0;
    for (const uint16_t* e = m_pClass ? m_pClass->m_pProperties : nullptr; e && (*e & 7u) < 6 && wanted <= kMaxImportBytes; ++e)
        wanted += *e >> 3;
    if (!m_pClass || given < wanted) {
        if (m_pClass)
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: the scene gives %u of its %u property values",
                         m_pClass->m_pName ? m_pClass->m_pName : "-", given, wanted);
        m_pClass = nullptr;
        for (unsigned i = 0; i < given && !Failed(stream); ++i)
            input.SkipObject();
        return true;
    }
    _SCRIPTCREATOR* c = m_pClass;
    const char* name = c->m_pName ? c->m_pName : "-";
    bool bad = false;
    uint32_t size = BlockSize(c->m_pProperties, &bad);
    if (bad) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: its property list cannot be read", name);
        m_pClass = nullptr;
        for (unsigned i = 0; i < given && !Failed(stream); ++i)
            input.SkipObject();
        return true;
    }
    auto* block = static_cast<uint8_t*>(SDL_calloc(1, size ? size : 1));
    if (!block) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: no memory for %u bytes of properties", name, size);
        m_pClass = nullptr;
        return true;
    }
    uint8_t* at = block;
    bool ok = true;
    for (const uint16_t* e = c->m_pProperties; e && ok && (*e & 7u) != 6; ++e) {
        unsigned kind = *e & 7u;
        for (uint32_t n = *e >> 3; ok && n > 0; --n) {
            if (kind == 3) {
                float value = 0.0f;
                stream.Exchange(static_cast<const char*>(nullptr), value);
                std::memcpy(at, &value, 4);
            } else if (kind == 4 || kind == 5) {
                const char* text = nullptr;
                stream.Exchange(static_cast<const char*>(nullptr), text);
                if (kind == 4) {
                    const char* shared = Failed(stream) ? nullptr : SharedText(text);
                    ok = shared != nullptr;
                    std::memcpy(at, &shared, 8);
                } else {
                    uint32_t ref = text && g_pEngineData ? static_cast<uint32_t>(g_pEngineData->GetREFByName(text)) : 0;
                    std::memcpy(at, &ref, 4);
                }
            } else {
                int value = 0;
                stream.Exchange(static_cast<const char*>(nullptr), value);
                if (kind == 0)
                    *at = static_cast<uint8_t>(value);
                else if (kind == 1)
                    SDL_memcpy(at, &value, 2);  // the low half, little-endian
                else
                    std::memcpy(at, &value, 4);
            }
            at += KindBytes(kind);
            ok = ok && !Failed(stream);
        }
    }
    // Values past the class's own are passed over.
    for (unsigned i = wanted; ok && i < given && !Failed(stream); ++i)
        input.SkipObject();
    if (!ok) {
        // A stream cut short has logged that itself.
        if (!Failed(stream))
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: no memory for its property texts", name);
        SDL_free(block);
        m_pClass = nullptr;
        return true;
    }
    uint32_t geomRef = m_pGeom ? static_cast<uint32_t>(m_pGeom->GetRef()) : 0;
    m_pInfo = CreateScript(c, geomRef);
    if (m_pInfo) {
        ScriptInputBegin(block, size, true);
        ScriptTraceRun();
        if (c->m_pfnImports)
            c->m_pfnImports(m_pInfo->m_pRoot);
        if (c->m_pfnUnpackResources)
            c->m_pfnUnpackResources(m_pInfo->m_pRoot);
        const uint8_t* kept = nullptr;
        uint32_t recorded = ScriptInputRecorded(&kept);
        ScriptCheckImports(name, static_cast<int>(recorded), static_cast<int>(size));
        ScriptTraceRun();
        if (ScriptCheckLevel() > 0)
            ScriptCheckRemember(m_rEvent, name, m_pInfo);
        PortModScriptLoaded(this, name, c->m_pProperties, recorded == size ? kept : nullptr);
        ScriptInputEnd();
    }
    SDL_free(block);
    return true;
}
