// Reading the configuration file at start-up, damaged files and their backups included.
#pragma once

#include "host/configfile.h"

// Reads the file at `path` into the record (after the reset); true when a JSON object (the file or,
// for a damaged file, its backup) was read. False, and no message, when nothing is there.
// `leaveDamaged`: a run that only looks (a listing) leaves a damaged file where it is.
bool ConfigReadFile(const char* path, bool leaveDamaged);
