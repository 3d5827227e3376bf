// Restoring the engine save image: the blocks are read at the start of a scene load and
// applied once the scene's objects and events stand at stage 2. Everything read is outside
// data: each block is bounded, a damaged or over-long block sets "bLoadGameFailed" in the
// global store and the scene starts fresh.
#include "engine/scene/enginesave.h"

#include "engine/foundation/globalcom.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/sysmem.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geomcontrol.h"
#include "engine/scene/zroom.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <new>

namespace {

// Reads one block's content through its CRC frames into `buffer`: its size, or -1 when a frame
// is damaged or cut short, or when the block goes on past `limit` (it could not be restored
// whole).
long ReadSavedBlock(IInputStream& source, uint8_t* buffer, unsigned limit, const char* what)
{
    ZEngineDataCRCInputStream frames(source);
    const long size = frames.Read(buffer, limit);
    if (size < 0) {
        SDL_Log("save: the saved game's %s block is damaged", what);
        return -1;
    }
    uint8_t extra = 0;
    if (static_cast<unsigned long>(size) == limit && frames.Read(&extra, 1) != 0) {
        SDL_Log("save: the saved game's %s block is longer than %u bytes", what, limit);
        return -1;
    }
    return size;
}

void MarkLoadGameFailed()
{
    if (CSharedCom* store = ZEngineDataBase::GetGlobalCom())
        store->SetVal("bLoadGameFailed", true, eCOMTypeBool);
}

}  // namespace

bool ZEngineDataBase::ReadSavedGameBlocks()
{
    ZLoadGameInfoBase* info = ZLoadGameInfoBase::m_Instance;
    if (!info)
        return false;
    IInputStream* control = info->CreateStream(info->m_szControlName);
    IInputStream* data = ZLoadGameInfoBase::m_Instance == info ? info->CreateStream(info->m_szDataName) : nullptr;
    if (!control) {
        delete data;
        return false;
    }
    FreeSavedGameBlocks();
    m_bRestoringGame = true;
    {
        ZAllocHighScope high;
        m_pSavedControl = new uint8_t[kSaveControlLimit];
        m_pSavedData = new uint8_t[kSaveDataLimit];
    }
    const long controlSize = ReadSavedBlock(*control, m_pSavedControl, kSaveControlLimit, "control");
    long dataSize = -1;
    if (data)
        dataSize = ReadSavedBlock(*data, m_pSavedData, kSaveDataLimit, "data");
    else
        SDL_Log("save: the saved game's data block cannot be opened");
    delete control;
    delete data;
    if (controlSize < 0 || dataSize < 0) {
        MarkLoadGameFailed();
        m_bRestoringGame = false;
        FreeSavedGameBlocks();
        return false;
    }
    m_lSavedControlSize = static_cast<uint32_t>(controlSize);
    m_lSavedDataSize = static_cast<uint32_t>(dataSize);
    return true;
}

bool ZEngineDataBase::ApplySavedGame()
{
    if (!m_pSavedControl || !m_pSavedData)
        return false;
    ZSaveMemoryManagerFake memory;
    ISaveMemoryManager* previous = IDynamicSingleton<ISaveMemoryManager>::m_Instance;
    IDynamicSingleton<ISaveMemoryManager>::m_Instance = &memory;
    bool applied = false;
    bool failed = true;
    {
        ZMemoryInputStream controlBytes(m_pSavedControl, m_lSavedControlSize);
        ZMemoryInputStream dataBytes(m_pSavedData, m_lSavedDataSize);
        ZCompressedInputStream inflated(dataBytes);
        ZInputStream control(controlBytes, false);
        ZInputStream values(inflated, false);
        ZPackedInput stream(control, &values);
        // The header and tables are checked before the scene is touched.
        if (!stream.IsFailed() && stream.GetContent() == ISerializerStream::CONTENT_SAVEGAME) {
            applied = true;
            EngineGeomControl.UpdateMovedGeoms();
            EngineGeomControl.m_bEnabled = false;
            stream.Exchange("EngineDataBase", *this);
            stream.End();
            EngineGeomControl.m_bEnabled = true;
            failed = stream.IsFailed();
            if (m_pRoot) {
                const ZBaseGeom* cursor = m_pRoot->m_pBaseGeom;
                for (ZBaseGeom* r = m_pRoot->m_pBaseGeom; r; r = m_pRoot->RecurGetNext(&cursor)) {
                    if (std::strcmp(r->DisplayName(), "MOVETOCREATION") != 0)
                        r->UpdateMovedGeom();
                }
            }
        }
    }
    FreeSavedGameBlocks();
    IDynamicSingleton<ISaveMemoryManager>::m_Instance = previous;
    if (failed) {
        SDL_Log(applied ? "save: the saved game's data ended early or is damaged; it was restored only in part"
                        : "save: the saved game's control block is damaged; the scene starts fresh");
        MarkLoadGameFailed();
        if (!applied)
            m_bRestoringGame = false;
    }
    return !failed;
}

void ZEngineDataBase::FreeSavedGameBlocks()
{
    delete[] m_pSavedControl;
    delete[] m_pSavedData;
    m_pSavedControl = nullptr;
    m_pSavedData = nullptr;
    m_lSavedControlSize = 0;
    m_lSavedDataSize = 0;
}

void* ZSaveMemoryManagerFake::AllocMemory(int size)
{
    if (size < 0)
        return nullptr;
    return ::operator new(static_cast<size_t>(size), std::nothrow);
}

void ZSaveMemoryManagerFake::FreeMemory(void* block)
{
    if (block)
        ::operator delete(block);
}
