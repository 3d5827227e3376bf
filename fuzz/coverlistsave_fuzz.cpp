// The cover list's saved occupations read into a live list of twenty covers, which then runs.
// The first byte picks the road: even, the rest is a packed stream as a save file would hold
// it; odd, the rest gives a record (a count and occupations naming live, stale, absent and
// made-up refs and any index) written with the packed writer, so the load sees well-formed
// streams with impossible contents.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/proptemplate.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/zgeomref.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "game/actors/tk3coverlist.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr int kCoverFuzzCovers = 20;
constexpr int kCoverFuzzActors = 6;

// Writes whatever occupations it is given.
struct SCoverFuzzWriter : ZTK3CoverList {
    // Calls the ZBaseConRout version directly, stepping over ZTK3CoverList's own PostSave, so the
    // occupations in the stream come from the arrays below and not from covers that are really
    // occupied.
    void PostSave(ISerializerStream& stream) override
    {
        ZBaseConRout::PostSave(stream);
        // The count goes out as given, even when negative or above 256, while the loop writes 256
        // occupations at most. A count of 1000 therefore announces 744 more than follow.
        stream.Exchange("m_iOccupiedCovers", m_iCount);
        for (int32_t i = 0; i < m_iCount && i < 256; ++i) {
            ZGEOMREF owner(m_alOwners[i]), threat(m_alThreats[i]);
            stream.Exchange("OccupiedCoverIndx", m_aiIndexes[i]);
            RTP::Exchanger<ZGEOMREF>::Save(stream, "rOwner", owner);
            RTP::Exchanger<ZGEOMREF>::Save(stream, "rThreat", threat);
        }
    }
    int32_t m_iCount = 0;
    int32_t m_aiIndexes[256] = {};
    unsigned long m_alOwners[256] = {};
    unsigned long m_alThreats[256] = {};
};

struct SCoverFuzzScene : kvnfuzz::SSaveFuzzScene {
    SCoverFuzzScene()
    {
        for (int i = 0; i < kCoverFuzzActors; ++i) {
            ZGEOM* actor = m_pDb->m_pRoot->CreateGeom("Actor", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0}, p[3] = {100.0f * float(i), 0, 50.0f * float(i % 3)};
            actor->SetMatPos(m, p);
            m_alActors[i] = actor->GetRef();
        }
        ZGEOM* gone = m_pDb->m_pRoot->CreateGeom("Gone", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        // The ref is read before Delete, because afterwards the object can't be asked for it. It
        // stands for a number that was once valid.
        m_lStale = gone->GetRef();
        gone->Delete();
        for (int i = 0; i < kCoverFuzzCovers; ++i) {
            STempCover& c = m_aCovers[i];
            // Clears the fields that the kind doesn't set: a corner keeps radius 0, a cylinder
            // keeps corner type 0. Cover 7 ends up at x 280, z 60, with kind 3.
            std::memset(&c, 0, sizeof c);
            c.m_vPos[0] = 40.0f * float(i);
            c.m_vPos[2] = 30.0f * float(i % 5);
            c.m_eKind = i % 4;
            c.m_vSideA[0] = 1;
            c.m_vSideB[2] = 1;
            if (c.m_eKind == STempCover::eCylinder)
                c.m_fRadius = 25.0f;
            else if (c.m_eKind == STempCover::eCorner)
                c.m_iCornerType = i % 3;
        }
    }
    // Refs a record may name: none, live actors, a stale one and made-up numbers.
    unsigned long RefFrom(uint8_t b, const uint8_t*& at, const uint8_t* end) const
    {
        // The low two bits choose the sort of ref and the bits above them the actor. Callers pass
        // four bits, so b >> 2 is at most 3 and only actors 0 to 3 can be named here; 13 gives
        // actor 3.
        switch (b % 4) {
        case 0:
            return 0;
        case 1:
            return m_alActors[(b >> 2) % kCoverFuzzActors];
        case 2:
            return m_lStale;
        default: {
            uint32_t raw = 0;
            // With fewer than four bytes left the ref is 0 and the cursor stays where it is. This
            // is the only case that consumes input.
            if (at + 4 <= end) {
                std::memcpy(&raw, at, 4);
                at += 4;
            }
            return raw;
        }
        }
    }
    ZTK3CoverList* NewList()
    {
        // The event is picked by name, so the cast holds only while "CoverList" names a
        // ZTK3CoverList. Null passes through for the caller to check.
        auto* list = static_cast<ZTK3CoverList*>(m_pDb->m_pRoot->AddEvent("CoverList"));
        if (list)
            list->BuildCovers(m_aCovers, kCoverFuzzCovers);
        return list;
    }

    unsigned long m_alActors[kCoverFuzzActors] = {};
    unsigned long m_lStale = 0;
    STempCover m_aCovers[kCoverFuzzCovers];
};

std::string CoverImageFrom(SCoverFuzzScene& scene, const uint8_t* data, size_t size)
{
    SCoverFuzzWriter* writer = ZEventBuffer::m_Instance->NewEvent<SCoverFuzzWriter>();
    if (!writer)
        return {};
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    if (at + 4 <= end) {
        std::memcpy(&writer->m_iCount, at, 4);
        at += 4;
    }
    if (at + 4 <= end) {
        std::memcpy(&writer->m_iCheckCursor, at, 4);
        at += 4;
    }
    // The loop ends with the input, not with m_iCount, so the count can be smaller or larger than
    // the number of entries filled. Entries not reached keep index 0 and no refs.
    for (int i = 0; i < 256 && at + 2 <= end; ++i) {
        // The signed byte reaches both sides of the valid range 0 to 19: 0xFF becomes -1, and 20
        // is one past the last cover.
        writer->m_aiIndexes[i] = int8_t(at[0]);
        const uint8_t kinds = at[1];
        at += 2;
        // The owner must be read before the threat, as each may take four raw bytes from the same
        // cursor. A kinds byte of 0x2F gives a raw owner and the stale threat.
        writer->m_alOwners[i] = scene.RefFrom(kinds & 15, at, end);
        writer->m_alThreats[i] = scene.RefFrom(kinds >> 4, at, end);
    }
    std::string bytes = kvnfuzz::SaveRecord("Event", *writer);
    ZEventBase::Delete(writer);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built once and kept for all inputs, so whatever an input adds to it has to be deleted before
    // returning.
    static SCoverFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    const std::string stream = (data[0] & 1) ? CoverImageFrom(s_Scene, data + 1, size - 1)
                                             : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    ZTK3CoverList* list = s_Scene.NewList();
    if (!list)
        __builtin_trap();
    kvnfuzz::LoadRecord(stream, "Event", *list);
    // Only occupations the scene can hold: indexes of covers, once each, by live actors.
    if (list->m_iOccupiedCovers < 0 || list->m_iOccupiedCovers > ZTK3CoverList::kMaxOccupied)
        __builtin_trap();
    // With three occupations the cursor must be 0, 1 or 2. With none, there is no upper bound to
    // hold it to, and only a negative value is refused.
    if (list->m_iCheckCursor < 0 || (list->m_iOccupiedCovers && list->m_iCheckCursor >= list->m_iOccupiedCovers))
        __builtin_trap();
    int owned = 0;
    for (int i = 0; i < list->NumCovers(); ++i) {
        ZTK3CoverPoint* cover = list->GetCoverPoint(i);
        const bool listed = list->IsPointInOccupiedList(i) >= 0;
        // Being listed and having an owner must go together, and that owner must still resolve to
        // an object. A threat may be 0 on an occupied cover, so it is checked separately.
        if (listed != (cover->m_rOwner != 0) || (cover->m_rOwner && !ZGEOM::RefToPtr(cover->m_rOwner)))
            __builtin_trap();
        if (cover->m_rThreat && !ZGEOM::RefToPtr(cover->m_rThreat))
            __builtin_trap();
        owned += listed;
    }
    // Catches what the loop over covers can't see: indexes 4 and 4 would make a count of 2 but
    // only one owned cover, and an index of no cover would be counted without being met.
    if (owned != list->m_iOccupiedCovers)
        __builtin_trap();
    // The list runs on what it read: checks, queries, occupations and releases.
    for (int i = 0; i < 8; ++i)
        list->TimeUpdate();
    float threat[3] = {200, 0, 300};
    // This query gives the threat as a position, the next one as a ref, so both overloads run.
    list->GetBestCoverIndx(s_Scene.m_alActors[0], threat, 800, eCoverBetween, nullptr);
    list->GetBestCoverIndx(s_Scene.m_alActors[1], s_Scene.m_alActors[2], 800, eCoverFlanking);
    list->OccupyCover(3, s_Scene.m_alActors[3], s_Scene.m_alActors[4]);
    list->ReleaseCoversOccupiedBy(ZGEOM::RefToPtr(s_Scene.m_alActors[1]));
    // Releases every cover, occupied or not, so a release of a free cover must leave the count
    // alone for it to end at exactly 0.
    for (int i = 0; i < list->NumCovers(); ++i)
        list->ReleaseCover(i);
    if (list->m_iOccupiedCovers != 0)
        __builtin_trap();
    ZEventBase::Delete(list);
    return 0;
}
