// The property lists of the shot-activation event and of the thrown projectile on arbitrary
// bytes, read into a live event on a fresh object of a small scene. Bit 2 of the first byte
// picks the projectile, its low two bits the road: 0, the rest is
// a packed stream as a scene or save file would hold it; 1, the rest fills the saved fields,
// which are written with the packed writer and read back; 2, the rest picks the level-data
// fields (the lists name objects of the sandbox by path, or unknown ones), written as a scene
// property stream and read back. The object is then asked to let a
// bullet through and is broken by a splash: its lists may name any object of the sandbox group
// (refs that name something else are dropped, so that the scene the target lives in stays).
// The projectile (whose saved flight curve follows its properties) then flies a few frames, to
// its fuse when it has one.
#include "engine/events/zprojectileballistic.h"
#include "engine/events/zshotactivate.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/messageresolver.h"
#include "fuzz/scenefuzzsupport.h"
#include "game/objects/explosionsplash.h"
#include "tests/support/testsysinterface.h"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>

namespace {

struct SShotFuzzScene {
    SShotFuzzScene() : m_pSys(new kvntest::TestSysInterface()) { ZMessageResolver::GetResolvers()->ResolveAll(); }
    kvntest::TestSysInterface* m_pSys;
    kvnfuzz::SFuzzScene m_Scene{96};
};

void Take(const uint8_t*& at, const uint8_t* end, bool& value)
{
    if (at < end)
        value = (*at++ & 1) != 0;
}

template <class T>
void Take(const uint8_t*& at, const uint8_t* end, T& value)
{
    if (end - at >= static_cast<ptrdiff_t>(sizeof(T))) {
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
    }
}

const char* const kPaths[] = {"Sandbox\\Target", "Sandbox\\Inner", "Sandbox\\Inner\\Part", "Sandbox", "Nowhere", ""};

// The level data of one object, in list order.
class SLevelData : public ZSerializable {
public:
    SLevelData(const uint8_t* at, const uint8_t* end) : m_pAt(at), m_pEnd(end) {}
    void SaveObject(IOutputSerializerStream& stream) override
    {
        bool activated = Next() & 1;
        const char* notify = Path();
        unsigned char delay = Next();
        stream.Exchange(static_cast<const char*>(nullptr), activated);
        stream.Exchange(static_cast<const char*>(nullptr), notify);
        stream.Exchange(static_cast<const char*>(nullptr), delay);
        for (int list = 0; list < 2; ++list) {
            unsigned count = Next() % 6;
            stream.ExchangeContainer(stream.GetToken(static_cast<const char*>(nullptr)), count);
            for (unsigned i = 0; i < count; ++i) {
                const char* path = Path();
                stream.Exchange(static_cast<const char*>(nullptr), path);
            }
        }
        float hitPoints = static_cast<float>(Next() % 8) - 2.0f;
        float minDamage = static_cast<float>(Next() % 4);
        stream.Exchange(static_cast<const char*>(nullptr), hitPoints);
        stream.Exchange(static_cast<const char*>(nullptr), minDamage);
    }

private:
    uint8_t Next() { return m_pAt < m_pEnd ? *m_pAt++ : 0; }
    const char* Path() { return kPaths[Next() % (sizeof(kPaths) / sizeof(kPaths[0]))]; }
    const uint8_t* m_pAt;
    const uint8_t* m_pEnd;
};

std::string LevelData(const uint8_t* at, const uint8_t* end)
{
    kvnfuzz::SStringOut out;
    SLevelData fields(at, end);
    {
        const auto type = ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_STRINGTABLE);
        ZPackedOutput writer(out, nullptr, type, ISerializerStream::CONTENT_SCENEPROPERTIES, false);
        writer.Exchange("Event", fields);
        writer.End();
    }
    return out.m_Data;
}

// The level data of a thrown projectile: fuse time and removal.
class SProjectileLevelData : public ZSerializable {
public:
    SProjectileLevelData(const uint8_t* at, const uint8_t* end) : m_pAt(at), m_pEnd(end) {}
    void SaveObject(IOutputSerializerStream& stream) override
    {
        float fuse = 0.0f;
        Take(m_pAt, m_pEnd, fuse);
        bool remove = m_pAt < m_pEnd && (*m_pAt & 1);
        stream.Exchange(static_cast<const char*>(nullptr), fuse);
        stream.Exchange(static_cast<const char*>(nullptr), remove);
    }

private:
    const uint8_t* m_pAt;
    const uint8_t* m_pEnd;
};

std::string Stream(ZSerializable& fields, ISerializerStream::EContent content)
{
    kvnfuzz::SStringOut out;
    {
        const auto type = ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_STRINGTABLE);
        ZPackedOutput writer(out, nullptr, type, content, false);
        writer.Exchange("Event", fields);
        writer.End();
    }
    return out.m_Data;
}

void FillProjectile(ZProjectileBallistic& p, const uint8_t* at, const uint8_t* end)
{
    Take(at, end, p.m_fFuseTime);
    Take(at, end, p.m_bRemoveOnExplode);
    Take(at, end, p.m_fActivationTime);
    Take(at, end, p.m_fLastImpactSoundTime);
    Take(at, end, p.m_vNormal);
    Take(at, end, p.m_nFlags);
    ZParamParticle& c = *p.m_pParticle;
    Take(at, end, c.m_vScaledGrav);
    Take(at, end, c.m_fDrag);
    Take(at, end, c.m_vC1);
    Take(at, end, c.m_vC2);
    Take(at, end, c.m_fTime0);
    Take(at, end, p.m_rShooter);
    Take(at, end, p.m_rWeapon);
}

// The projectile read from `stream` flies: frames of 1/30 s from a clock of 1024 ticks, long
// enough for a short fuse.
int FlyProjectile(SShotFuzzScene& scene, ZGEOM* sandbox, ZGEOM* target, const std::string& stream)
{
    auto* projectile = static_cast<ZProjectileBallistic*>(target->AddEvent("ProjectileBallistic"));
    if (!projectile) {
        sandbox->Delete();
        return 0;
    }
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *projectile);
        reader.End();
    }
    const unsigned long targetRef = target->GetRef();
    int32_t now = 1024;
    for (int frame = 0; frame < 160 && ZGEOM::RefToPtr(targetRef) == target; ++frame) {
        scene.m_pSys->m_PrevFrameTime.secs = now;
        now += 34;
        scene.m_pSys->m_FrameTime.secs = now;
        projectile->FrameUpdate();
        float at[3];
        target->GetWorldPosition(at);
        for (float x : at)
            if (std::isnan(x) && !std::isnan(projectile->m_pParticle->m_vC1[0]))
                __builtin_trap();
    }
    sandbox->Delete();
    return 0;
}

std::string Saved(ZEventBase& event)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                             ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Event", event);
        writer.End();
    }
    return out.m_Data;
}

bool InSandbox(ZGEOM* sandbox, unsigned long ref)
{
    for (ZGEOM* g = ZGEOM::RefToPtr(ref); g; g = g->ParentGroup())
        if (g == sandbox)
            return g->GetRef() != ref;
    return false;
}

void KeepSandboxed(ZGEOM* sandbox, unsigned long* refs, int32_t count)
{
    for (int32_t i = 0; refs && i < count; ++i)
        if (!InSandbox(sandbox, refs[i]))
            refs[i] = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SShotFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    ZROOM* root = s_Scene.m_Scene.m_pRoot;
    ZGEOM* sandbox = root->CreateGeom("Sandbox", 0x100021u, false);  // a room
    if (!sandbox)
        return 0;
    auto* box = static_cast<ZGROUP*>(sandbox);
    ZGEOM* target = box->CreateGeom("Target", 0x200002u, false);
    ZGEOM* inner = box->CreateGeom("Inner", 0x100001u, false);
    if (inner)
        static_cast<ZGROUP*>(inner)->CreateGeom("Part", 0x200002u, false);
    auto* event = target ? static_cast<ZShotActivate*>(target->AddEvent("ShotActivate")) : nullptr;
    if (!event) {
        sandbox->Delete();
        return 0;
    }
    if (data[0] & 4) {
        std::string stream;
        if ((data[0] & 3) == 2) {
            SProjectileLevelData fields(data + 1, data + size);
            stream = Stream(fields, ISerializerStream::CONTENT_SCENEPROPERTIES);
        } else if (data[0] & 1) {
            auto* source = static_cast<ZProjectileBallistic*>(target->AddEvent("ProjectileBallistic"));
            if (!source)
                __builtin_trap();
            FillProjectile(*source, data + 1, data + size);
            stream = Saved(*source);
            ZEventBase::Delete(source);
        } else {
            stream.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
        }
        ZEventBase::Delete(event);
        return FlyProjectile(s_Scene, sandbox, target, stream);
    }
    std::string stream;
    if ((data[0] & 3) == 2) {
        stream = LevelData(data + 1, data + size);
    } else if (data[0] & 1) {
        const uint8_t* at = data + 1;
        const uint8_t* end = data + size;
        Take(at, end, event->m_bActivated);
        Take(at, end, event->m_rNotify.m_rRef);
        Take(at, end, event->m_nSplashDelay);
        Take(at, end, event->m_fHitPoints);
        stream = Saved(*event);
    } else {
        stream.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *event);
        reader.End();
    }
    if (event->m_nActivate < 0 || event->m_nDelete < 0 || (event->m_nActivate && !event->m_prActivate) ||
        (event->m_nDelete && !event->m_prDelete))
        __builtin_trap();
    KeepSandboxed(sandbox, event->m_prActivate, event->m_nActivate);
    KeepSandboxed(sandbox, event->m_prDelete, event->m_nDelete);
    if (!InSandbox(sandbox, event->m_rNotify))
        event->m_rNotify = 0;
    const unsigned long targetRef = target->GetRef();
    SCanPenetrate query{nullptr, nullptr, 0, 0, nullptr};
    target->SendCommand(ZShotActivate::s_msgCanPenetrate.Id(), &query, nullptr);
    SExplosionSplash splash;
    splash.m_fDamage = 1e9f;
    target->SendCommand(ZShotActivate::s_msgExplosionSplash.Id(), &splash, nullptr);
    if (ZGEOM* still = ZGEOM::RefToPtr(targetRef))
        if (ZEventBase* left = still->FindEvent("ShotActivate"))
            for (int frame = 0; frame < 3 && ZGEOM::RefToPtr(targetRef) == still; ++frame)
                left->FrameUpdate();
    // Parts thrown into the world went to the root: they leave with the sandbox's objects.
    for (ZBaseGeom* r = root->m_pFirstChild ? root->m_pFirstChild : nullptr; r;) {
        ZBaseGeom* next = r->Next();
        if (r->m_pGeom && r->m_pGeom != sandbox && (r->m_lControl & (0x4000 | 0x40000)) == (0x4000 | 0x40000))
            r->m_pGeom->Delete();
        r = next;
    }
    sandbox->Delete();
    return 0;
}
