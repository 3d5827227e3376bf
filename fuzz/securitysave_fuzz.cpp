// The saved records of a frisk point, a cloth bundle and a security camera read into live
// objects, which then run. The first byte picks the object (0, 1, 2 by its value modulo 3) and
// the road: below 128 the rest is a packed stream as a save file would hold it; from 128 the rest
// fills the object's saved state (counts, flags, times, refs that name nothing or stale objects)
// that is then saved with the packed writer, so the load sees well-formed streams with
// impossible contents.
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/messageresolver.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "fuzz/savefuzzscene.h"
#include "game/actors/tk3actor.h"
#include "game/objects/clothbundle.h"
#include "game/objects/friskbox.h"
#include "game/objects/objectclassids.h"
#include "game/objects/securitycamera.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using kvnfuzz::SStringOut;
using kvnfuzz::Take;

// One instance serves every input, so whatever New makes has to be deleted again before the next
// input, while m_pItem stays as the one ref known to name a live object.
struct SSecurityFuzzScene : kvnfuzz::SSaveFuzzScene {
    // A suitcase item that outlives every input.
    SSecurityFuzzScene() { m_pItem = m_pDb->m_pRoot->CreateGeom("Suitcase", ZSTDOBJ::m_OldClassInfo.m_lKey, false); }
    // Kinds 0 and 1 are geoms of their own class. Kind 2 is a plain head carrying the camera as an
    // event, and a head that can't take the event is deleted so that it doesn't stay in the shared
    // scene.
    ZGEOM* New(int kind)
    {
        if (kind == 0)
            return m_pDb->m_pRoot->CreateGeom("Gate", ObjectClassIds::kFriskBox, false);
        if (kind == 1)
            return m_pDb->m_pRoot->CreateGeom("Bundle", ObjectClassIds::kClothBundle, false);
        ZGEOM* head = m_pDb->m_pRoot->CreateGeom("Head", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        if (head && !head->AddEvent("SecurityCamera")) {
            head->Delete();
            return nullptr;
        }
        return head;
    }
    // The gate and the bundle are themselves the saved object; for the camera it is the event on
    // the head. The result is dereferenced unchecked, so geom must come from New with the same
    // kind.
    ZSerializable* Record(int kind, ZGEOM* geom)
    {
        if (kind < 2)
            return geom;
        return geom->FindEvent("SecurityCamera");
    }
    ZGEOM* m_pItem;
};

// Fills a temporary object from the input, writes it out and deletes it, so only the bytes reach
// the load. The result is empty if no object could be made.
std::string ImageFrom(SSecurityFuzzScene& scene, int kind, const uint8_t* data, size_t size)
{
    ZGEOM* geom = scene.New(kind);
    if (!geom)
        return {};
    const uint8_t* at = data;
    const uint8_t* end = data + size;
    if (kind == 0) {
        auto* box = static_cast<ZFriskBox*>(geom);
        Take(at, end, box->m_lVars);
        Take(at, end, box->m_vSize);
        uint8_t cases = 0, entries = 0;
        Take(at, end, cases);
        // The modulo gives 0 to 10 records: a byte of 25 gives 3.
        for (int i = 0; i < cases % 11; ++i) {
            sConfiscatedSuitcase& record = box->m_ConfiscatedSuitcases.m_aItems[i];
            uint8_t which = 0;
            Take(at, end, which);
            Take(at, end, record.vPosition);
            // Bit 0 picks the live item, otherwise the byte itself serves as the ref; bit 1 is the
            // placed flag. So 3 is the live item, placed, and 4 is ref 4, not placed.
            record.rSuitcase = which & 1 ? scene.m_pItem->GetRef() : which;
            record.bPlaced = (which & 2) != 0;
            // The count grows with each record, so it covers just the slots filled so far.
            box->m_ConfiscatedSuitcases.m_iCount = i + 1;
        }
        Take(at, end, entries);
        for (int i = 0; i < entries % 40; ++i) {
            uint32_t words[3] = {};
            Take(at, end, words);
            // The first word is the entry's key and the other two go into its extra data; an entry
            // that Add refuses is skipped.
            if (REF* extra = box->m_AccessList.Add(words[0])) {
                extra[0] = words[1];
                extra[1] = words[2];
            }
        }
    } else if (kind == 1) {
        auto* bundle = static_cast<ZTK3ClothBundle*>(geom);
        Take(at, end, bundle->m_nAccessoryGeoms);
        Take(at, end, bundle->m_AccessoryGeoms);
        uint32_t refs[4] = {};
        Take(at, end, refs);
        bundle->m_rTkAs = refs[0];
        bundle->m_rHomeGroup = refs[1];
        bundle->m_rElevator = refs[2];
        bundle->m_rPickupAction = refs[3];
    } else {
        // No null check is needed, since New returns a kind 2 head only after AddEvent succeeded.
        auto* camera = static_cast<ZSecurityCamera*>(geom->FindEvent("SecurityCamera"));
        // Read as a plain integer so that values outside the enum reach the stream too.
        int32_t state = 0;
        Take(at, end, state);
        camera->m_eState = eCameraState(state);
        Take(at, end, camera->m_fPanAngle);
        Take(at, end, camera->m_fWaitStart);
        Take(at, end, camera->m_fLastPipTime);
        Take(at, end, camera->m_nBodies);
        // Unlike the body count below, this index is written unclamped, so the load meets
        // out-of-range values.
        Take(at, end, camera->m_iNextBody);
        if (camera->m_nBodies > unsigned(ZSecurityCamera::kBodies))
            camera->m_nBodies = ZSecurityCamera::kBodies;  // the writer saves only what it holds
        for (SBodyInfo& body : camera->m_aBodies)
            Take(at, end, body.oldPos);
    }
    SStringOut out;
    {
        // The inner block ends the writer's life before out.m_Data is read.
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        // The name has to match the one the reader asks for in the entry point.
        writer.Exchange("Object", *scene.Record(kind, geom));
        writer.End();
    }
    geom->Delete();
    return out.m_Data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SSecurityFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    // Kind and road come from the same byte: 5 is a camera from a raw stream, 129 a frisk point
    // and 130 a bundle, both through ImageFrom.
    const int kind = data[0] % 3;
    // The system object is shared and the frames below change its time, so each input sets the
    // same start.
    s_Scene.m_pSys->SetTime(1024);
    const std::string stream = data[0] >= 128 ? ImageFrom(s_Scene, kind, data + 1, size - 1)
                                              : std::string(reinterpret_cast<const char*>(data) + 1, size - 1);
    // A fresh object, not the one ImageFrom filled, so that its loaded state can only have come
    // through the stream.
    ZGEOM* geom = s_Scene.New(kind);
    if (!geom)
        __builtin_trap();
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Object", *s_Scene.Record(kind, geom));
        reader.End();
    }
    if (kind == 0) {
        auto* box = static_cast<ZFriskBox*>(geom);
        const auto& cases = box->m_ConfiscatedSuitcases;
        if (cases.m_iCount < 0 || cases.m_iCount > ZFriskBox::kSuitcases)
            __builtin_trap();
        // Each record the load keeps must name a live object; one with a stale ref has to be gone
        // by now.
        for (int i = 0; i < cases.m_iCount; ++i)
            if (!ZGEOM::RefToPtr(static_cast<unsigned long>(cases.m_aItems[i].rSuitcase)))
                __builtin_trap();
        for (int i = 0; i < 4; ++i) {
            // Each frame jumps 40960 ticks, 163840 over the four, so that timed behaviour gets a
            // chance to run out.
            s_Scene.m_pSys->m_FrameTime.secs += 40 * 1024;
            box->ClassFrameUpdate();
        }
        // The loaded list may already hold this item or be full, so both calls also run on
        // duplicates and on a list without room.
        box->AddSuitcase(s_Scene.m_pItem->GetRef());
        box->SetSuitcasePlaced(s_Scene.m_pItem->GetRef());
        box->CountDenial(0);
    } else if (kind == 1) {
        auto* bundle = static_cast<ZTK3ClothBundle*>(geom);
        if (bundle->m_nAccessoryGeoms > ZTK3ClothBundle::kAccessories)
            __builtin_trap();
        bundle->IsClothInElevator();
        // The geom is still deleted at the end, so it has to survive this call.
        bundle->RetireFromLevel();
    } else {
        auto* camera = static_cast<ZSecurityCamera*>(geom->FindEvent("SecurityCamera"));
        // The count may equal kBodies, which is a full list, but the next index must stay below it
        // because it names a slot. The null test comes first as the others read through the
        // pointer.
        if (!camera || camera->m_nBodies > unsigned(ZSecurityCamera::kBodies) ||
            camera->m_iNextBody >= unsigned(ZSecurityCamera::kBodies) || camera->m_eState < CS_OFFLINE ||
            camera->m_eState > CS_WAIT)
            __builtin_trap();
        camera->RegisterDeadBody(s_Scene.m_pItem->GetRef());
        for (int i = 0; i < 4; ++i) {
            s_Scene.m_pSys->m_fDeltaFrameTime = 0.05f;
            camera->FrameUpdate();
        }
    }
    geom->Delete();
    return 0;
}
