// The sound module's side of the room sound graph.
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"
#include "engine/sound/soundgraph.h"

void ZDllSound::InstallSoundGraph(char* data, int size)
{
    // Null data leaves an already installed graph in place.
    if (!data)
        return;
    // Created on the first install only; later installs load into the same object.
    if (!m_pSoundGraph)
        m_pSoundGraph = new ZSoundGraph;
    m_pSoundGraph->InstallLoadedGraph(data, size);
}

void ZDllSound::InitializeSoundGraph()
{
    if (m_pSoundGraph)
        m_pSoundGraph->Initialize();
}

void ZDllSound::SetMaxGraphReflections(uint8_t n)
{
    if (m_pSoundGraph)
        m_pSoundGraph->m_cMaxReflections = n;
}

SExit* ZDllSound::GetExit(ZROOM* room, int i)
{
    // A null room or missing graph yields null, which AdjustExit relies on to skip its write.
    return room && m_pSoundGraph ? m_pSoundGraph->GetExit(room->m_iSoundGraphNode, i) : nullptr;
}

void ZDllSound::AdjustExit(ZROOM* room, int i, float openness)
{
    if (SExit* exit = GetExit(room, i))
        exit->m_fOpen = openness;
}

bool ZDllSound::TestGraph(uint32_t roomA, uint32_t roomB)
{
    // Without a graph, every room pair passes the test.
    return m_pSoundGraph ? m_pSoundGraph->TestRooms(roomA, roomB, false) : true;
}
