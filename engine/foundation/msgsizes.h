// Payload sizes of the native message ids 2048-2879 (the script messages), in bytes.
#pragma once

extern const unsigned short ZMSG_Sizes[832];

// -1 for ids below 2048 (engine messages), else the size from ZMSG_Sizes; 0 for ids beyond the
// table.
int GetMessageBodySize(unsigned id);
