// The load sequence on arbitrary scene files: the objects file (a packed blob), the static
// buffer, the bound-tree data and the property stream, read from memory. Input: the lengths of
// the objects file, the static buffer and the bound-tree data (32-bit each), the three blocks,
// then the property stream. Whatever the load made is released afterwards.
#include "tests/support/testsysinterface.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/eventbuffer.h"
#include "engine/scene/geom.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"
#include "engine/scene/tests/memoryscene.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

uint32_t Length(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Takes up to `want` bytes from the input.
std::string Take(const uint8_t*& data, size_t& size, size_t want)
{
    const size_t n = want < size ? want : size;
    std::string block(reinterpret_cast<const char*>(data), n);
    data += n;
    size -= n;
    return block;
}

// Objects a failed load left outside the tree, and their events.
void DeleteLeftOvers(ZEngineDataBase& db)
{
    ZGeomBuffer* buffer = db.m_pGeomBuffer;
    if (!buffer)
        return;
    if (db.m_pRoot)
        static_cast<ZGEOM*>(db.m_pRoot)->Delete();
    db.m_pRoot = nullptr;
    for (unsigned slot = 0; slot < buffer->m_nSlots; ++slot) {
        if (buffer->SlotUsed(slot)) {
            ZBaseGeom* record = buffer->Record(slot);
            record->m_pGeom ? record->m_pGeom->Delete() : delete record;
        }
    }
    for (uint32_t slot = 0; ZEventBuffer::m_Instance && slot < ZEventBuffer::kSlots; ++slot)
        ZEventBase::Delete(ZEventBuffer::m_Instance->SlotEvent(slot));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kvntest::TestSysInterface s_Sys;
    if (size < 12)
        return 0;
    const size_t objectsSize = Length(data);
    const size_t staticSize = Length(data + 4);
    const size_t treesSize = Length(data + 8);
    data += 12;
    size -= 12;
    kvntest::SMemorySceneFiles files;
    files.gms = Take(data, size, objectsSize);
    files.buf = Take(data, size, staticSize);
    std::string trees = Take(data, size, treesSize);
    files.prp = Take(data, size, size);

    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    EngineGeomControl.m_bEnabled = false;
    auto* db = new kvntest::CMemorySceneDatabase(files);
    if (!trees.empty()) {
        db->m_pBoundTrees = new uint8_t[trees.size()];
        std::memcpy(db->m_pBoundTrees, trees.data(), trees.size());
        db->m_lBoundTreesSize = static_cast<uint32_t>(trees.size());
    }
    db->AllocSequence(nullptr);
    DeleteLeftOvers(*db);
    delete db->m_pGeomBuffer;
    db->m_pGeomBuffer = nullptr;
    db->FreeSceneMemory();
    delete db;
    ZEventBase::m_DefaultStatus = 0;
    ZGEOM::m_PreferedStatus = 0;
    EngineGeomControl.Clear();
    return 0;
}
