// Loaders of a scene's optional sibling files: the room trees, the bound trees and further
// collision trees of the .oct file, the sound graph, the static game-level data and the texture
// buffer. Missing files are skipped.
#include "engine/animphys/collisionbase.h"
#include "engine/events/staticgameleveldata.h"
#include "engine/foundation/lebytes.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/sysmem.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geom.h"
#include "engine/scene/scenefile.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"


namespace {

constexpr uint32_t kTreesHeaderSize = 16;
constexpr uint32_t kTreesEnd = 0xFFFFFFFFu;

}  // namespace

void ZEngineDataBase::LoadRoomTrees()
{
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    const int32_t coliSize = GetRoomColiTreeSize();
    if (coliSize != -1) {
        m_pRoomColiTree = ReadSceneSibling(*this, coliSize, &ZEngineDataBase::GetRoomColiTreeData);
        if (collision && m_pRoomColiTree)
            collision->InstallCollisionBuffer(reinterpret_cast<char*>(m_pRoomColiTree), coliSize);
    }
    const int32_t insideSize = GetRoomInsideTreeSize();
    if (insideSize != -1) {
        m_pRoomInsideTree = ReadSceneSibling(*this, insideSize, &ZEngineDataBase::GetRoomInsideTreeData);
        if (collision && m_pRoomInsideTree)
            collision->InstallInsideBuffer(reinterpret_cast<char*>(m_pRoomInsideTree), insideSize);
    }
}

void ZEngineDataBase::LoadBoundTrees()
{
    if (m_lBoundTreesSize == 0) {
        const int32_t size = GetTreesSize();
        if (size < 1)
            return;
        m_lBoundTreesSize = static_cast<uint32_t>(size);
    }
    if (!m_pBoundTrees)
        m_pBoundTrees = ReadSceneSibling(*this, static_cast<int32_t>(m_lBoundTreesSize), &ZEngineDataBase::GetTreesData);
}

// The .oct data: a 16-byte header (first word not 0: the root is a static container), the
// bound trees of every static tree group in scene order, further collision trees up to a word
// -1, then the unique sub-strip information. Without a collision module the collision trees
// cannot be walked, so reading stops at the first of them.
bool ZEngineDataBase::CreateBoundTrees()
{
    if (!m_pBoundTrees || !m_pRoot)
        return true;
    const uint8_t* data = m_pBoundTrees;
    const uint32_t size = m_lBoundTreesSize;
    if (size < kTreesHeaderSize)
        return LoadFails("the bound trees are shorter than their header");
    if (ReadLE32(data) != 0)
        m_pRoot->MakeStaticContainer(true);
    uint32_t at = kTreesHeaderSize;
    const ZBaseGeom* cursor = m_pRoot->m_pBaseGeom;
    for (ZBaseGeom* record = m_pRoot->m_pBaseGeom; record; record = m_pRoot->RecurGetNext(&cursor)) {
        ZGEOM* object = record->m_pGeom;
        if (!object || !object->IsA<ZTreeGroup>() || !static_cast<ZTreeGroup*>(object)->IsStaticContainer())
            continue;
        const size_t used = static_cast<ZTreeGroup*>(object)->LoadBoundTrees(data + at, size - at);
        if (used == 0) {
            m_bLoadFailed = true;   // the tree group has logged why
            return false;
        }
        at += static_cast<uint32_t>(used);
    }
    ZCollisionBase* collision = ZCollisionBase::s_pCollisionBase;
    if (!collision)
        return true;
    while (size - at >= 4 && ReadLE32(data + at) != kTreesEnd) {
        char* position = reinterpret_cast<char*>(m_pBoundTrees + at);
        char* next = collision->LoadInternColiTree(position, size - at);
        if (!next || next <= position || next > reinterpret_cast<char*>(m_pBoundTrees + size))
            return LoadFails("a collision tree does not fit the bound-tree data");
        at = static_cast<uint32_t>(next - reinterpret_cast<char*>(m_pBoundTrees));
    }
    if (size - at >= 4)
        collision->LoadUniqueSubStripInfo(reinterpret_cast<char*>(m_pBoundTrees + at + 4), size - at - 4);
    return true;
}

// The sound module keeps the graph's buffer.
void ZEngineDataBase::LoadSoundGraph()
{
    ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr;
    if (!sound)
        return;
    const int32_t size = GetSoundGraphSize();
    if (uint8_t* graph = ReadSceneSibling(*this, size, &ZEngineDataBase::GetSoundGraphData))
        sound->InstallSoundGraph(reinterpret_cast<char*>(graph), size);
}

void ZEngineDataBase::CreateSoundGraph()
{
    if (ZDllSound* sound = g_pSysInterface ? g_pSysInterface->m_pSoundModule : nullptr)
        sound->InitializeSoundGraph();
}

void ZEngineDataBase::LoadPackedStaticGameLevelData()
{
    ZStaticGameLevelData* levelData = ZStaticGameLevelData::Create();
    const int32_t size = GetStaticGameLevelDataSize();
    if (size != -1)
        levelData->Load(ReadSceneSibling(*this, size, &ZEngineDataBase::GetStaticGameLevelData));
}

void ZEngineDataBase::InstallTextureBuffer()
{
    const int32_t size = GetTextureSize();
    uint8_t* textures = ReadSceneSibling(*this, size, &ZEngineDataBase::GetTextureData);
    if (!textures)
        return;
    if (!g_pRenderDll) {
        delete[] textures;
        return;
    }
    unsigned used = g_pRenderDll->CompactTextureBuffer(textures, static_cast<unsigned>(size));
    if (used > static_cast<unsigned>(size))
        used = static_cast<unsigned>(size);
    ZSysMem* memory = ZSysMem::Instance();
    if (memory && used > 0)
        memory->Shrink(textures, used);
    g_pRenderDll->InstallTextureBuffer(textures, used);
}
