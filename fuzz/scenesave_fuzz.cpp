// Readers of saved scene objects and of the scene's light lists on arbitrary bytes. The first
// byte picks the road: 0 the bytes are a saved game of a small scene (its object table and root
// group, with lights, an item template and items whose state tables are saved, and bodies: an IK
// body with a facing target, a controllable body and a body with hands); 1 the bytes patch a valid saved game of that scene (pairs of offset and value, the
// last byte cutting it short); 2 the bytes are the scene's block of light lists, whose lists
// are then unfolded, caught and emptied; 3 the words are geom refs to convert.
#include "fuzz/scenefuzzsupport.h"
#include "tests/support/testsysinterface.h"
#include "engine/actors/lnkwhands.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/itemstate.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zcamera.h"
#include "engine/objects/zitem.h"
#include "engine/objects/zgatelight.h"
#include "engine/objects/zlightoverlay.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/zroom.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using SSys = kvntest::TestSysInterface;
using kvnfuzz::kFuzzSlots;

// The small scene with its saved game as the object table and the root group, with a camera,
// one light of each class, a gate light with two clones, environments, a sampler and a light
// overlay added.
struct SScene : kvnfuzz::SFuzzScene {
    SScene()
    {
        ZGROUP* room = static_cast<ZGROUP*>(m_pRoot->CreateGeom("Hall", ZROOM::m_OldClassInfo.m_lKey, false));
        if (!room)
            return;
        auto* camera = static_cast<ZCAMERA*>(room->CreateGeom("Cam", ZCAMERA::kClass, false));
        if (camera)
            camera->SetCam6ClipPlanes(1.2f, 5.0f, 1000.0f, 640, 480, 1.0f);
        for (unsigned key : {ZOMNILIGHT::m_OldClassInfo.m_lKey, ZSPOTLIGHT::m_OldClassInfo.m_lKey,
                             ZSPOTLIGHTSQUARE::m_OldClassInfo.m_lKey, ZUSERLIGHT::m_OldClassInfo.m_lKey,
                             ZENVIRONMENT::m_OldClassInfo.m_lKey, ZEnvSampler::m_OldClassInfo.m_lKey,
                             ZLightOverlay::m_OldClassInfo.m_lKey, ZGateLightSpot::m_OldClassInfo.m_lKey,
                             ZGateLightSpotSquare::m_OldClassInfo.m_lKey})
            room->CreateGeom("Light", key, false);
        auto* gate = static_cast<ZGateLightOmni*>(room->CreateGeom("Gate", ZGateLightOmni::m_OldClassInfo.m_lKey, false));
        for (int i = 0; gate && i < 2; ++i) {
            if (ZGEOM* clone = room->CreateGeom("Clone", ZOMNILIGHT::m_OldClassInfo.m_lKey, false))
                gate->m_Clones.Add(clone->GetRef());
        }
        if (gate)
            gate->ClassInit2();
        AddItems(room);
        AddBodies(room);
    }
    // The bodies are made without a model (as a scene's objects are before class
    // initialisation); their saved records carry targets, a callback id and a held item's ref.
    void AddBodies(ZGROUP* room)
    {
        auto body = [&](const char* name, unsigned key) -> ZGEOM* {
            ZGEOM* group = room->CreateGeom(name, 0x100001u, false);
            return group ? static_cast<ZGROUP*>(group)->CreateGeom(name, key, false) : nullptr;
        };
        ZGEOM* ik = body("Ik", ZIKLNKOBJ::kClass);
        ZGEOM* ctrl = body("Ctrl", ZCTRLIKLNKOBJ::kClass);
        ZGEOM* hands = body("Hands", ZLNKWHANDS::kClass);
        const float at[3] = {10.0f, 0.0f, -40.0f};
        if (ik && ik->IsA<ZIKLNKOBJ>()) {
            auto* b = static_cast<ZIKLNKOBJ*>(ik);
            b->m_FacingTarget.SetMatPosGeom(nullptr, at, ctrl ? ctrl->GetRef() : 0);
            b->m_FacingTarget.SetCallBack(b, &ZIKLNKOBJ::CallBackLnkActionTarget);
            b->m_FacingTarget.Enable(true);
            b->m_Active |= ZIKLNKOBJ::kActiveFacing;
        }
        if (ctrl && ctrl->IsA<ZCTRLIKLNKOBJ>())
            static_cast<ZCTRLIKLNKOBJ*>(ctrl)->SetContactGeom(ik ? ik->GetRef() : 0);
        if (hands && hands->IsA<ZLNKWHANDS>()) {
            auto* b = static_cast<ZLNKWHANDS*>(hands);
            b->SetRHandIKTarget(nullptr, at, 0.5f, &ZIKLNKOBJ::CallBackLnkActionTarget);
            b->m_LeftHand.m_rItem = m_rHeldItem;
            b->m_LeftHand.m_bIKItemEnabled = m_rHeldItem != 0;
        }
    }
    // A hidden item template with a reused and a timed state geom, and two items made from it
    // (one in a later state, so that its timed tables hold entries).
    void AddItems(ZGROUP* room)
    {
        auto* crate = static_cast<ZItemTemplate*>(room->CreateGeom("Crate", ZItemTemplate::kClass, false));
        if (!crate)
            return;
        crate->m_pBaseGeom->MakeInactive();
        const struct {
            const char* name;
            unsigned states;
            float delay;
            float duration;
        } children[] = {{"Model", IS_NORMAL | IS_EXTRA1, 0.0f, 0.0f}, {"Flash", IS_EXTRA1, 0.5f, 2.0f}};
        for (const auto& c : children) {
            ZGEOM* child = crate->CreateGeom(c.name, 0x200002u, false);
            auto* event = child ? static_cast<ZItemState*>(child->AddEvent("ItemState")) : nullptr;
            if (!event)
                continue;
            event->m_States.m_lBits = c.states;
            event->m_fActivateDelay = c.delay;
            event->m_fDuration = c.duration;
            event->m_bReuse = event->m_bRemove = true;
            event->Init();
        }
        crate->CreateItem(room, 'ITEM', true, true);
        if (ZItem* item = crate->CreateItem(room, 'ITEM', false, false)) {
            item->SetState(IS_EXTRA1, nullptr);
            m_rHeldItem = item->GetRef();
        }
    }
    unsigned long m_rHeldItem = 0;

    std::string Save()
    {
        kvnfuzz::SStringOut out;
        {
            // Texts go to the string table, as in the engine's save image.
            ZPackedOutput stream(out, nullptr,
                                 ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_NAMES |
                                                          ISerializerStream::TYPE_STRINGTABLE),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            stream.Exchange("GeomBuffer", *m_pBuffer);
            stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
            stream.End();
        }
        return out.m_Data;
    }
    void Load(const uint8_t* data, size_t size)
    {
        kvnfuzz::SBytesIn source(data, size);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        m_pDb->m_bRestoringGame = true;
        stream.Exchange("GeomBuffer", *m_pBuffer);
        stream.Exchange("Root", *static_cast<ZSerializable*>(m_pRoot));
        m_pDb->m_bRestoringGame = false;
    }
};

void LightLists(SScene& scene, const uint8_t* data, size_t size)
{
    uint8_t* block = new uint8_t[size ? size : 1];
    std::memcpy(block, data, size);
    CListUser store(block, static_cast<unsigned>(size));
    store.ConvertOffsetsToRefs();
    const unsigned words = store.GetStaticSize() / 4;
    ZGeomBuffer& buffer = *scene.m_pBuffer;
    for (unsigned slot = 1; slot < kFuzzSlots; ++slot) {
        if (buffer.SlotUsed(slot))
            buffer.Record(slot)->m_lLightWord = words ? (4 + slot * 7) % (words + 8) : 0;
    }
    for (unsigned slot = 1; slot < kFuzzSlots; ++slot) {
        if (!buffer.SlotUsed(slot))
            continue;
        ZBaseGeom* record = buffer.Record(slot);
        unsigned count = 0;
        store.UnfoldList(&count, record->ListId());
        unsigned capacity = 0;
        ZBaseGeom** catchBuffer = store.GetCatchBuffer(&capacity);
        unsigned n = 0;
        for (unsigned k = slot; k < kFuzzSlots && n < capacity; k += 3) {
            if (buffer.SlotUsed(k))
                catchBuffer[n++] = buffer.Record(k);
        }
        store.AnalyzeCatch(n, record);
    }
    for (unsigned slot = 1; slot < kFuzzSlots; ++slot) {
        if (!buffer.SlotUsed(slot))
            continue;
        store.DisconnectFromAllMembers(buffer.Record(slot));
        buffer.Record(slot)->m_lLightWord = 0;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static SSys* s_pSys = new SSys();
    (void)s_pSys;
    const uint8_t mode = data[0] & 3;
    ++data;
    --size;
    if (mode == 1) {
        SScene* original = new SScene;
        std::string saved = original->Save();
        delete original;
        size_t pairs = size / 3;
        for (size_t i = 0; i < pairs; ++i) {
            size_t at = (size_t(data[3 * i]) << 8 | data[3 * i + 1]) % saved.size();
            saved[at] = static_cast<char>(data[3 * i + 2]);
        }
        if (size % 3)
            saved.resize(saved.size() - data[size - 1] % saved.size());
        SScene fresh;
        fresh.Load(reinterpret_cast<const uint8_t*>(saved.data()), saved.size());
        return 0;
    }
    SScene scene;
    switch (mode) {
    case 0:
        scene.Load(data, size);
        break;
    case 2:
        LightLists(scene, data, size);
        break;
    default:
        for (size_t i = 0; i + 4 <= size; i += 4) {
            uint32_t ref;
            std::memcpy(&ref, data + i, 4);
            if (ZBaseGeom* record = scene.m_pBuffer->GeomRefToBasePtr(ref))
                record->m_fRadius += 1.0f;
        }
        break;
    }
    return 0;
}
