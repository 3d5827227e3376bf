// The PC edition's sound-stream container ("pc_eng.str"): its entries, found by a console
// stream record, and readers that decode an entry into 16-bit samples.
#pragma once

#include "host/sound/pcstream.h"

#include <cstdint>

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
// Reads container bytes (host file, or the engine's file object); the bytes read.
uint64_t PcStreamsReadData(uint64_t offset, void* buffer, uint32_t size);
