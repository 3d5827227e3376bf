// KELVANE_DUMP_OBJECTS at the end of a run: one line per crowd with its instance count and the
// CRC-32 of its instances' 14-byte save records, so runs can be compared.
#pragma once

class ZEngineDataBase;

// "PREFIXcrowd NAME instances N records XXXXXXXX" for each crowd of the scene, in tree order;
// after a carnival crowd, "PREFIXcrowd NAME float FLOAT footprint A by B" for each of its floats.
void HFlowDumpCrowds(const ZEngineDataBase& database, const char* prefix);
