// ZBoneExtendPool: the runtime component holding a scene's bone extensions.
#include "engine/animphys/boneextend.h"

#include "engine/foundation/componentlist.h"

namespace {

// Registers the pool as a runtime component; the pool owns its array of extensions.
ZComponentRegistration<ZBoneExtendPoolSingleton, ZRuntimeComponentBase, ZRuntimeComponentDescription>
    s_PoolRegistration("ZBoneExtendPool");

}  // namespace

ZBoneExtendPool::~ZBoneExtendPool()
{
    delete[] m_pExtensions;
    m_pExtensions = nullptr;
    m_nCount = 0;
}

bool ZBoneExtendPool::Create(uint16_t count)
{
    // The old extensions are destroyed first, so pointers to them end here; a count of 0 leaves
    // the array null.
    delete[] m_pExtensions;
    m_pExtensions = count ? new ZBoneExtend[count] : nullptr;
    m_nCount = count;
    return true;
}

ZBoneExtendPool* ZBoneExtendPool::Instance()
{
    return ZBoneExtendPoolSingleton::m_pInstance;
}
