// The report of a prim conversion: counters of what was read and converted, and the first
// failure's message.
#pragma once

#include <cstdint>

struct SPcPrimsReport {
    uint32_t m_lPcHandles;
    uint32_t m_lOutputHandles;
    uint32_t m_lHandlesReused;
    uint32_t m_lHandlesFree;
    uint32_t m_lHeaders;
    uint32_t m_lObjects;
    uint32_t m_alObjectsByType[4];
    uint32_t m_lObjects16;
    uint32_t m_lScatterListed;
    uint32_t m_lScatterFields;
    uint32_t m_lDot3Records;
    uint32_t m_lExtensionRecords;
    uint32_t m_lExtensionRecords0;
    uint32_t m_lFlatBounds;
    uint32_t m_lFlatCleared;
    uint32_t m_lWaterRefused;
    uint32_t m_lUnsupportedObjects;
    uint32_t m_lRefusedObjects;
    uint32_t m_lEmptyHeaders;
    uint32_t m_lRecordsPlaced;
    uint32_t m_lSubPrims;
    uint32_t m_lSubPrimVertices;
    uint32_t m_lStripTriangles;
    uint32_t m_lTrianglesRead;
    uint32_t m_lMorphFrames;
    uint32_t m_lVariantTables;
    uint32_t m_lLights;
    uint32_t m_lKind2Records;
    uint32_t m_lInsideBoundPlanes;
    uint32_t m_lObjectsWithoutMaterial;
    uint32_t m_lStripLists;
    uint32_t m_lStripListsShared;
    uint32_t m_lColorStreams;
    uint32_t m_lOutputBytes;
    char m_szMessage[160];
};

// Writes the message when the report has none yet (the first message wins), cut to 159
// characters.
void PcPrimsReportError(SPcPrimsReport* report, const char* format, ...);
