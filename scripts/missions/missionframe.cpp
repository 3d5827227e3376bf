// The shared part of the level modules: the entry's attach work, property lists and pointer maps
// after a base's, the least form of a level class, and the class list's check against the library's
// table.
#include "scripts/missions/missionframe.h"
#include "scripts/missions/missionleastforms.h"
#include "engine/script/scriptruntime.h"
#include "engine/script/scriptservices.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstring>

namespace {

// Builds the records of a level class out of its base's at attach, and reads an instance's
// properties in the order those records give. MissionFrameAttach is the way in: it points the
// runtime, patches and library at the module's records, then runs the module's own fillers. Bases
// must be filled first, since sizes, tables and lists are taken from them. MissionLeastImports
// later uses the offsets stored at that time. The byte widths here serve both the size sum and the
// import, which must agree.
constexpr uint32_t MfKindBytes(uint16_t kind)
{
    switch (kind) {
    case kMpFlag: return 1;
    case kMpShort: return 2;
    case kMpText: return 8;
    default: return 4;
    }
}

// The shared Imports is the mark of a least form. MfImportFor casts the record on this test alone,
// so no other kind of class may carry MissionLeastImports.
bool MfIsLeastForm(const _SCRIPTCREATOR* c)
{
    return c && c->m_pfnImports == &MissionLeastImports;
}

// The own properties of a least form (and, first, those of every class below it).
void MfImportFor(_ScriptState* root, const _SCRIPTCREATOR* c)
{
    if (!c)
        return;
    // The walk towards the root ends at the first class that is not a least form: its Imports is
    // expected to read its own bases too, and going further would read them twice.
    if (!MfIsLeastForm(c)) {
        if (c->m_pfnImports)
            c->m_pfnImports(root);
        return;
    }
    MfImportFor(root, c->m_pBase);
    const auto* form = reinterpret_cast<const SMissionLeastForm*>(c);
    uint32_t at = form->m_lOwnAt;
    for (uint16_t i = 0; i < form->m_nOwn && i < kMissionOwnPropertyRoom; ++i) {
        const uint16_t kind = form->m_aOwn[i] & 7u;
        // A code packs kind and count: 26 is kind 2 with count 3, so three values of 4 bytes are
        // read and `at` moves on by 12. Values are not padded, so an int may lie at an odd offset,
        // hence the memcpy.
        for (uint32_t n = form->m_aOwn[i] >> 3; n > 0; --n) {
            const uint32_t width = MfKindBytes(kind);
            uint8_t value[8] = {};
            // Read before the test for room, so a value with nowhere to go is still taken from the
            // input and those after it keep their places.
            ScriptSF::PortScriptInput(value, width);
            if (root && root->m_pInstanceVars && at + width <= c->m_lInstanceSize)
                std::memcpy(root->m_pInstanceVars + at, value, width);
            at += width;
        }
    }
}

}  // namespace

int MissionPropertyBytes(const uint16_t* codes, size_t n)
{
    int bytes = 0;
    for (size_t i = 0; codes && i < n && (codes[i] & 7u) != kMpEnd; ++i) {
        if ((codes[i] & 7u) == 7)
            return -1;
        bytes += static_cast<int>(MfKindBytes(codes[i] & 7u) * (codes[i] >> 3));
    }
    return bytes;
}

bool MissionPropertiesAfter(uint16_t* out, size_t room, const uint16_t* base, const uint16_t* own, size_t owns,
                            const char* className)
{
    size_t n = 0;
    for (const uint16_t* e = base; e && (*e & 7u) != kMpEnd; ++e) {
        // Keeps a slot for the end code. With room 4, base {26, 6} and own {10} give {26, 10, 6};
        // the base's end code is left out, or readers would stop before the own codes.
        if (n + 1 >= room)
            break;
        out[n++] = *e;
    }
    for (size_t i = 0; i < owns; ++i) {
        if (n + 1 >= room) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: its property list does not fit %u codes",
                         className ? className : "-", static_cast<unsigned>(room));
            out[0] = kMpEnd;
            return false;
        }
        out[n++] = own[i];
    }
    out[n] = kMpEnd;
    return true;
}

bool MissionPointerMapAfter(uint16_t* out, size_t room, const uint16_t* base, uint16_t kind, uint16_t first,
                            uint16_t end, const char* className)
{
    size_t n = 0;
    while (base && base[n] != 0)
        n += 3;
    if (n + 4 > room) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s: its pointer map does not fit %u words",
                     className ? className : "-", static_cast<unsigned>(room));
        if (room)
            out[0] = 0;
        return false;
    }
    std::copy(base, base + n, out);
    out[n] = kind;
    out[n + 1] = first;
    out[n + 2] = end;
    out[n + 3] = 0;
    return true;
}

void MissionRootFromBase(_STATECONTROLLER* root, const _SCRIPTCREATOR* base)
{
    // Without a base root the class starts at level 1 with no table and no pointer map; a base at
    // level 2 gives 3. Table and map are shared by pointer, so the base's must stay in place.
    const _STATECONTROLLER* b = base ? base->m_pRootState : nullptr;
    root->m_nDepth = 1;
    root->m_nClassLevel = static_cast<uint16_t>(b ? b->m_nClassLevel + 1 : 1);
    root->m_ppFunctions = b ? b->m_ppFunctions : nullptr;
    root->m_lFunctionCount = b ? b->m_lFunctionCount : 0;
    root->m_pPointerMap = b ? b->m_pPointerMap : nullptr;
    root->m_pParent = nullptr;
}

// `base` must not be null and must be filled already. Sizes and m_pRootState are not set here,
// unlike in MissionLeastUse, so the class record has to bring them itself.
void MissionClassFromBase(_SCRIPTCREATOR* c, _STATECONTROLLER* root, std::initializer_list<_STATECONTROLLER*> states,
                          _SCRIPTCREATOR* base, uint16_t* props, size_t room, const uint16_t* own, size_t owns)
{
    c->m_pBase = base;
    c->m_ppStates = base->m_ppStates;
    MissionRootFromBase(root, base);
    for (_STATECONTROLLER* state : states) {
        state->m_ppFunctions = root->m_ppFunctions;
        state->m_lFunctionCount = root->m_lFunctionCount;
    }
    MissionPropertiesAfter(props, room, base->m_pProperties, own, owns, c->m_pName);
}

void MissionReadWords(_ScriptState* root, void (*baseImports)(_ScriptState*), uint32_t* out, int count)
{
    baseImports(root);
    // Values pass through a local array so that the input is read to the same point even for an
    // instance without variables, in which case `out` stays untouched.
    uint32_t w[16] = {};
    for (int i = 0; i < count && i < 16; ++i)
        ScriptSF::PortScriptInput(&w[i], 4);
    if (!root || !root->m_pInstanceVars)
        return;
    for (int i = 0; i < count && i < 16; ++i)
        out[i] = w[i];
}

SHmDialogueArgs MissionDialogue(const char* prefix, const char* own, const char* other, uint32_t partnerGeom)
{
    SHmDialogueArgs a{};
    a.m_lFaceEachOther = 1;
    a.m_pPrefix = prefix;
    a.m_pFirstPart = own;
    a.m_pSecondPart = other;
    a.m_hSecond = ScriptSF::FindScriptStateByRef(partnerGeom, "alllevels.human");
    return a;
}

void MissionLeastUse(SMissionLeastForm* form)
{
    _SCRIPTCREATOR& c = form->m_Class;
    const _SCRIPTCREATOR* base = c.m_pBase;
    form->m_Root.m_pRun = &form->m_RootRun;
    MissionRootFromBase(&form->m_Root, base);
    c.m_pRootState = &form->m_Root;
    c.m_ppStates = base ? base->m_ppStates : nullptr;
    c.m_lStateSize = base ? base->m_lStateSize : 0;
    const uint32_t baseSize = base ? base->m_lInstanceSize : 0;
    // The own part starts at a multiple of 4 and the whole is rounded up to 8. A base of 18 bytes
    // and 5 own bytes give an offset of 20 and a size of (20 + 5 + 7) & ~7 = 32. MfImportFor
    // writes by this offset and within this size.
    form->m_lOwnAt = (baseSize + 3u) & ~3u;
    const int own = MissionPropertyBytes(form->m_aOwn, form->m_nOwn);
    c.m_lInstanceSize = (form->m_lOwnAt + static_cast<uint32_t>(own < 0 ? 0 : own) + 7u) & ~7u;
    if (c.m_lInstanceSize == 0)
        c.m_lInstanceSize = 8;
    MissionPropertiesAfter(form->m_aProperties, kMissionPropertyRoom, base ? base->m_pProperties : nullptr,
                           form->m_aOwn, form->m_nOwn, c.m_pName);
    c.m_pProperties = form->m_aProperties;
}

void MissionLeastImports(_ScriptState* root)
{
    if (root)
        MfImportFor(root, root->m_pClass);
}

// The table the root's run gives the instance, then a wait for good: the class's behaviour is
// not built yet, so its messages go on to its base classes' handlers.
float MissionLeastRootRun(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    if (ctx->m_pClass && ctx->m_pClass->m_pRootState)
        ctx->m_ppFunctions = ctx->m_pClass->m_pRootState->m_ppFunctions;
    for (;;) {
        KVN_SLEEP(-1.0f);
    }
    KVN_END_RUN();
}

bool MissionClassListCheck(ELibraryModule module, SLibraryRecords& lib, const uint64_t* list, size_t n)
{
    const char* name = LibraryModuleName(module);
    if (!list || list[0] != kMissionClassListTag) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s's class list lacks its header", name);
        return false;
    }
    const auto* creators = reinterpret_cast<_SCRIPTCREATOR* const*>(list + 1);
    if (creators[n] != nullptr) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s's class list has no end", name);
        return false;
    }
    _SCRIPTCREATOR* want[64] = {};
    const size_t wanted = LibraryManifestCreators(module, lib, want, sizeof want / sizeof want[0]);
    size_t carried = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!creators[i]) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s's class list ends early at %u", name,
                         static_cast<unsigned>(i));
            return false;
        }
        for (size_t j = 0; j < i; ++j) {
            if (creators[j] == creators[i]) {
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s lists %s twice", name, creators[i]->m_pName);
                return false;
            }
        }
        const bool library = LibraryManifestRow(creators[i]->m_pName) >= 0;
        if (!library)
            continue;
        bool given = false;
        for (size_t w = 0; w < wanted; ++w)
            given = given || want[w] == creators[i];
        if (!given) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s lists %s, which the library's table does not give it",
                         name, creators[i]->m_pName);
            return false;
        }
        ++carried;
    }
    // Doubles and classes the table does not give are ruled out by now, so the count tells whether
    // one is missing: 2 carried of 3 wanted fails.
    if (carried != wanted) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Scripts: %s carries %u of the %u library classes its table gives it",
                     name, static_cast<unsigned>(carried), static_cast<unsigned>(wanted));
        return false;
    }
    return true;
}

ScriptLibraryTables* MissionFrameAttach(SMissionFrame& frame, std::initializer_list<void (*)(SLibraryRecords&)> uses)
{
    ScriptLibraryTables* tables = frame.m_pTables;
    // A null m_ppCreators marks the first attach. The pointer goes to the header word, so slot 0
    // is the tag and not a class.
    if (!tables->m_ppCreators) {
        tables->m_ppCreators = reinterpret_cast<_SCRIPTCREATOR**>(frame.m_pClasses);
        tables->m_pPatches = frame.m_pPatches->m_aRows;
        tables->m_lPatchCount = kScriptPatchRows;
    }
    ScriptRuntimeUse(frame.m_pRuntime);
    ScriptPatchesUse(frame.m_pPatches, frame.m_ppImports);
    LibraryUse(frame.m_pLibrary, frame.m_ppImports);
    for (void (*use)(SLibraryRecords&) : uses)
        use(*frame.m_pLibrary);
    if (!frame.m_bChecked) {
        // Set before the check, so it is not run again whatever the result. A failed check is
        // logged, and the tables are returned all the same.
        frame.m_bChecked = true;
        MissionClassListCheck(frame.m_eModule, *frame.m_pLibrary, frame.m_pClasses, frame.m_nClasses);
    }
    return tables;
}

void MissionLeastUseAll(SMissionLeastForm* forms, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        SMissionLeastForm& form = forms[i];
        MissionLeastUse(&form);
        const _SCRIPTCREATOR* base = form.m_Class.m_pBase;
        // Passes over bases that are least forms: with B over A over a library class, B takes the
        // library class's run. The record is copied into the form, so m_Root.m_pRun still points
        // at m_RootRun. Without such a base, MissionLeastRootRun stays.
        while (base && base->m_pfnImports == &MissionLeastImports)
            base = base->m_pBase;
        if (base && base->m_pRootState && base->m_pRootState->m_pRun)
            form.m_RootRun = *base->m_pRootState->m_pRun;
    }
}
