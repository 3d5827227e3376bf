// A bullet's saved property list read into a live bullet, which then flies one frame. The first
// byte picks the road: bit 0 clear, the rest is a packed save stream as a saved game holds it;
// set, the rest fills the saved fields (speed, distance, range, last time, start, hits, flags),
// which are written with the packed writer and read back, so the frame sees hostile values in a
// well-formed stream. Bits 1-7 of the first byte are the frame's length in ticks.
#include "engine/events/zprojectile.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/zstdobj.h"
#include "tests/support/testsysinterface.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SProjectileFuzzScene {
    SProjectileFuzzScene()
    {
        m_pSys = new kvntest::TestSysInterface();
        m_pDb = new ZEngineDataBase("fuzz");
        m_pBuffer = new ZGeomBuffer(64 * ZGeomBuffer::kDirectSlotBytes, 1u << 20, 0x28000, 1u << 20);
        m_pDb->m_pGeomBuffer = m_pBuffer;
        EngineGeomControl.m_bEnabled = false;
        ZEventBase::m_DefaultStatus = 5;
        ZGEOM::m_PreferedStatus = 5;
        ZBaseGeom* root = m_pBuffer->AllocGeom("ROOT", ZROOM::m_OldClassInfo.m_lKey, nullptr);
        m_pDb->m_pRoot = static_cast<ZROOM*>(root->m_pGeom);
        m_pBullet = m_pDb->m_pRoot->CreateGeom("Bullet", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    }
    kvntest::TestSysInterface* m_pSys;
    ZEngineDataBase* m_pDb;
    ZGeomBuffer* m_pBuffer;
    ZGEOM* m_pBullet;
};

template <class T>
void Take(const uint8_t*& at, const uint8_t* end, T& value)
{
    if (end - at >= static_cast<ptrdiff_t>(sizeof(T))) {
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
    }
}

std::string Saved(ZEventBase& event)
{
    std::string bytes;
    struct SOut : IOutputStream {
        explicit SOut(std::string& s) : m_rOut(s) {}
        void Write(const void* src, unsigned long n) override { m_rOut.append(static_cast<const char*>(src), n); }
        std::string& m_rOut;
    } out(bytes);
    const auto type = ISerializerStream::EType(ISerializerStream::TYPE_TAGS | ISerializerStream::TYPE_STRINGTABLE);
    ZPackedOutput writer(out, nullptr, type, ISerializerStream::CONTENT_SAVEGAME, false);
    writer.Exchange("Event", event);
    writer.End();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SProjectileFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16))
        return 0;
    auto* bullet = static_cast<ZProjectile*>(s_Scene.m_pBullet->AddEvent("Projectile"));
    if (!bullet)
        __builtin_trap();
    std::string stream;
    if (data[0] & 1) {
        const uint8_t* at = data + 1;
        const uint8_t* end = data + size;
        Take(at, end, bullet->m_fSpeed);
        Take(at, end, bullet->m_fDistance);
        Take(at, end, bullet->m_fRange);
        Take(at, end, bullet->m_fLastTime);
        Take(at, end, bullet->m_vStart);
        Take(at, end, bullet->m_nHits);
        Take(at, end, bullet->m_nFlags);
        Take(at, end, bullet->m_rIgnore);
        Take(at, end, bullet->m_rShooter);
        stream = Saved(*bullet);
    } else {
        stream.assign(reinterpret_cast<const char*>(data) + 1, size - 1);
    }
    {
        ZMemoryInputStream in(stream.data(), static_cast<unsigned>(stream.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *bullet);
        reader.End();
    }
    const float start[3] = {0.0f, 0.0f, 0.0f};
    s_Scene.m_pBullet->SetPos(start);
    s_Scene.m_pBullet->m_pBaseGeom->SetControl(0, ZBaseGeom::kControlInactive);
    s_Scene.m_pSys->m_PrevFrameTime.secs = 4096;
    s_Scene.m_pSys->m_FrameTime.secs = 4096 + (data[0] >> 1);
    bullet->FrameUpdate();
    float at[3];
    s_Scene.m_pBullet->GetPos(at);
    for (float c : at)
        if (std::isnan(c))
            __builtin_trap();
    ZEventBase::Delete(bullet);
    return 0;
}
