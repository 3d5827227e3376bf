// The FILES tab: the game source as a ZIP or a folder (with the reason it is not usable), the
// texture pack folder, the save directory created on commit, and the settings directory the
// settings file moves to; then the settings mods declare for the tab.
#include "host/configfile.h"
#include "host/launcher/launcherfiles.h"
#include "host/launcher/launcherframe.h"
#include "host/launcher/launcherrun.h"
#include "host/launcher/launcherwidgets.h"
#include "host/pcdata/pczip.h"
#include "host/settings.h"
#include "host/userdir.h"

#include <SDL3/SDL_dialog.h>
#include <SDL3/SDL_filesystem.h>
#include <SDL3/SDL_stdinc.h>

namespace {

// Points at a string literal or is null, so it is never freed. Both directory rows share it: a
// successful commit of either one clears the other's message too.
const char* s_pszPathError = nullptr;
char s_szSaveEdit[kSettingsTextMax];
char s_szConfigEdit[kSettingsTextMax];

// What a blank save or settings directory stands for: the default user directory.
const char* DefaultHint()
{
    // Static so that the pointer outlives the call; the next call rewrites the same buffer.
    static char s_szHint[kUserPathMax + 16];
    SDL_snprintf(s_szHint, sizeof s_szHint, "Default: %s", UserRoot());
    return s_szHint;
}

}  // namespace

const char* LauncherFilesError()
{
    return s_pszPathError;
}

void LauncherCommitSaveDirectory(const char* text)
{
    SSettingsSDL* s = Settings();
    char resolved[kUserPathMax];
    // The length test comes first so that the copy below cannot cut the text short. Any failure
    // here returns before a setting is touched.
    if (SDL_strlen(text) >= sizeof s->m_szSaveDirectory || !UserResolveDirectory(text, resolved) ||
        !SDL_CreateDirectory(resolved)) {
        s_pszPathError = "Unable to open the save directory.";
        return;
    }
    char old[sizeof s->m_szSaveDirectory];
    SDL_strlcpy(old, s->m_szSaveDirectory, sizeof old);
    // Stores the text as typed, not the resolved path, so a relative entry stays relative to the
    // default user directory.
    SDL_strlcpy(s->m_szSaveDirectory, text, sizeof s->m_szSaveDirectory);
    if (!SettingsSave()) {
        // Puts the old value back, so the running program keeps the directory that was last
        // stored.
        SDL_strlcpy(s->m_szSaveDirectory, old, sizeof s->m_szSaveDirectory);
        s_pszPathError = "Unable to save the new directory.";
        return;
    }
    s_pszPathError = nullptr;
}

void LauncherCommitConfigDirectory(const char* text)
{
    s_pszPathError = SettingsMoveConfig(text) ? nullptr : "Unable to change the settings directory.";
}

// Draws the rows and starts their actions. A dialog's choice does not arrive here:
// LauncherApplyDialogResult stores it in a later pass of the loop, and the rows then show the new
// setting.
void DrawFilesTab()
{
    SSettingsSDL* s = Settings();
    SLauncherState* st = LauncherState();
    FileRow("Browse PC ZIP", "Choose a ZIP of the Steam or retail installation. Delete or Triangle / Y clears the source.",
            s->m_szPcInstall, DIALOG_SOURCE_ZIP);
    // ZIP and folder share m_szPcInstall, so the folder row shows the path only when PcZipSource
    // does not claim it.
    const bool folderSource = s->m_szPcInstall[0] && !PcZipSource(s->m_szPcInstall);
    // ActionRow stands first in the condition so that the row is drawn even while a dialog is
    // open; only its action is held back.
    if (ActionRow("Browse PC folder", "Select the Steam or retail installation directory.",
                  folderSource ? Upper(LauncherPathName(s->m_szPcInstall)) : nullptr) &&
        !st->m_bDialogOpen) {
        // Set before the dialog is shown, because the call returns without waiting for the choice.
        // Until the result is applied, the flag blocks navigation and a second dialog.
        st->m_bDialogOpen = true;
        st->m_iDialogTarget = DIALOG_SOURCE_FOLDER;
        SDL_ShowOpenFolderDialog(DialogDone, st, static_cast<SDL_Window*>(st->m_pWindow),
                                 s->m_szPcInstall[0] ? s->m_szPcInstall : nullptr, false);
    }
    if (!PcGameAvailable())
        InfoRow(nullptr, LauncherSourceSet() ? "NOT A ASHEN TALLY INSTALLATION" : "NO INSTALLATION CHOSEN");
    FileRow("Texture pack",
            "A folder of replacement textures by scene and texture ID. Enter to choose, Delete or Triangle / Y to clear.",
            s->m_szTexturePack, DIALOG_TEXTURE_PACK);
    if (TextRow("Save directory",
                "Profiles and saved games use this directory. Paths can be absolute or relative to the default user "
                "directory. Leave blank for the default.",
                s->m_szSaveDirectory, kSettingsTextMax - 1, s_szSaveEdit, sizeof s_szSaveEdit, true, DefaultHint()))
        LauncherCommitSaveDirectory(s_szSaveEdit);
    // With a startup override the row is read-only and has no default hint, as the directory is
    // not the user's to choose here.
    const bool overridden = UserConfigPathOverridden();
    if (TextRow("Settings directory",
                overridden ? "The settings file is selected by a startup override."
                           : "Copy the current settings to this directory. Leave blank for the default user directory.",
                UserConfigDirectory(), kSettingsTextMax - 1, s_szConfigEdit, sizeof s_szConfigEdit, !overridden,
                overridden ? nullptr : DefaultHint()))
        LauncherCommitConfigDirectory(s_szConfigEdit);
    if (s_pszPathError)
        InfoRow(nullptr, s_pszPathError);
    DrawOtherModSettings("files", nullptr, 0);
}
