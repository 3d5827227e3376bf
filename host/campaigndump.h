// The campaign record at the end of an engine run, for automated runs that read the log.
#pragma once

// With KELVANE_DUMP_OBJECTS on and the game's data made: one line "campaign at end: ..." with the
// difficulty, the current level and the packed items (type:applied upgrade mask); with the
// clinic's level control also "level control at end: M04 suits ..." with its six suit rows' answers.
void CampaignDumpAtEnd();
