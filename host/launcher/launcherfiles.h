// The FILES tab: the game source, the texture pack, the save directory and the settings
// directory. Main thread only, inside the launcher's frame.
#pragma once

// The dialog targets of the tab's rows (the launcher loop stores their results).
enum EDialogTarget { DIALOG_SOURCE_FOLDER = 1, DIALOG_TEXTURE_PACK = 2, DIALOG_SOURCE_ZIP = 3 };

void DrawFilesTab();
// The directory rows' last error text (null when none).
const char* LauncherFilesError();
// A committed save directory text: created (with its parents), stored and saved, or the error set.
void LauncherCommitSaveDirectory(const char* text);
// A committed settings directory: the settings moved there, or the error set.
void LauncherCommitConfigDirectory(const char* text);
