// The PC edition's sound-stream container ("pc_eng.str"): its entries, found by a console
// stream record, and readers that decode an entry into 16-bit samples.
#pragma once

#include <cstdint>

struct SPcStreamEntry {
    uint32_t m_lOffset;
    uint32_t m_lSize;
    uint32_t m_lCodec;
    uint32_t m_lChannels;
    uint32_t m_lRate;
    uint32_t m_lFrames;
    uint8_t m_bLip;          // the entry carries lip blocks
    uint32_t m_lLipSpacing;
    char m_szName[1025];
};

struct SPcStreamReader;

bool PcStreamsInstall(const char* streamFile);
void PcStreamsShutdown();
bool PcStreamsActive();
bool PcStreamsNative();
const SPcStreamEntry* PcStreamsFind(uint32_t offset, uint32_t channels, uint32_t rate, const char* name);
SPcStreamReader* PcStreamOpen(const SPcStreamEntry* entry);
// Decodes up to `wanted` frames into `out`; frames delivered, `ended` set at the entry's end.
uint32_t PcStreamRead(SPcStreamReader* reader, short* out, uint32_t wanted, bool* ended);
void PcStreamClose(SPcStreamReader* reader);
