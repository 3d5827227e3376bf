// The system object's engine options: reading the option file named by the command line and
// turning the options into members.
#include "engine/foundation/inifile.h"
#include "engine/foundation/sysinterface.h"
#include "engine/foundation/strutil.h"
#include "host/input/sysinput.h"

#include <cstdlib>
#include <cstring>

bool ZSysInterface::ReadCmdLine(const char* commandLine)
{
    ZIniFileParserSimple parser;
    char fileName[1024];
    parser.ProcessCmdLine(commandLine, fileName, sizeof fileName);
    // An empty name after ProcessCmdLine means there is no file to read, which counts as success.
    if (!fileName[0])
        return true;
    char* text = nullptr;
    if (LoadIniFile(fileName, &text) < 1)
        return false;
    parser.ParseIniFile(text);
    return true;
}

namespace {

// "%VAR%rest": the configuration file under the suggested user path when VAR begins with
// USERPROFILE.
void ResolveConfigFile(ZSysInterface& system, const char* value)
{
    // The plain value is stored first, so each early return below leaves it in force.
    system.m_ConfigFile = value;
    if (value[0] != '%')
        return;
    const char* variable = value + 1;
    const char* close = std::strchr(variable, '%');
    if (!close)
        return;
    if (std::strncmp(variable, "USERPROFILE", 11) != 0 || close - variable < 11)
        return;
    // Leading slashes are skipped because one backslash is added in the join:
    // "%USERPROFILE%/keys.cfg" leaves "keys.cfg". The user folder name is read here, so it must be
    // set before the options are parsed.
    const char* rest = close + 1;
    while (*rest == '/' || *rest == '\\')
        ++rest;
    system.m_ConfigFile = system.GetSuggestedUserPath() + system.m_UserFolderName + "\\" + rest;
}

// A value of at least two characters between double quotes loses them.
MYSTR Unquoted(const char* value)
{
    size_t n = std::strlen(value);
    if (n >= 2 && value[0] == '"' && value[n - 1] == '"') {
        MYSTR text(value + 1);
        // The copy starts after the opening quote, which puts the closing one at n - 2: for "ab"
        // with its quotes, n is 4 and index 2 is cut.
        text[static_cast<int>(n) - 2] = '\0';
        return MYSTR(text.GetText());
    }
    return MYSTR(value);
}

}  // namespace

// Options that are absent leave their members as they were. Those asked for without a value count
// by presence alone, so NoBlood turns blood off whatever its text. The order of the tests matters,
// because later ones overwrite the run mode and paths set by earlier ones: Viewer is tested last
// of the run mode options and wins over the others.
void ZSysInterface::ParseOptions()
{
    const char* value = nullptr;
    if (GetOption("DebugAnimPack"))
        m_bDebugAnimPack = true;
    if (GetOption("AutoExit", &value))
        m_fAutoExit = static_cast<float>(std::atof(value));
    if (GetOption("ConfigFile", &value))
        ResolveConfigFile(*this, value);
    if (GetOption("DefaultScene", &value))
        m_DefaultScene = Unquoted(value);
    if (GetOption("DisableLight"))
        m_bDisableLight = true;
    if (GetOption("DisableConfig"))
        m_bDisableConfig = true;
    if (GetOption("DisplayMemory"))
        m_bDisplayMemory = true;
    if (GetOption("HeroControlMode", &value))
        m_iHeroControlMode = static_cast<int32_t>(std::atol(value));
    if (GetOption("GamepadMode"))
        ZSysInput::m_lFlags |= ZSysInput::kFlagGamepadMode;
    if (GetOption("LocaleFile", &value))
        m_LocaleFile = value;
    if (GetOption("MasterProject", &value))
        m_MasterProject = value;
    if (GetOption("NoBlood"))
        m_bWantBlood = false;
    // "C:/game" becomes "C:\game\" and then "C:\game\Final\". The path must be normalized before
    // the folder is added, or the separator between them could be absent.
    if (GetOption("ProjectPath", &value)) {
        m_ProjectPath = value;
        NormalizePath(m_ProjectPath);
        m_ProjectPath += "Final\\";
    }
    if (GetOption("ProjectFile", &value)) {
        m_eRunMode = eRunModeSceneViewer;
        // A project file replaces the default scene, so this has to come after DefaultScene is
        // read.
        m_DefaultScene = "";
        if (value[0] == '"') {
            MYSTR file(value + 1);
            // Text after the closing quote is dropped; without a closing quote the whole remainder
            // is kept.
            if (char* quote = std::strchr(file, '"'))
                *quote = '\0';
            m_ProjectFile = file.GetText();
        } else {
            m_ProjectFile = value;
        }
    }
    if (GetOption("AnimCollection") || GetOption("AnimFile"))
        m_eRunMode = eRunModeAnimViewer;
    if (GetOption("EnableAudioInViewer"))
        m_bAudioInViewer = true;
    // Tested after ProjectPath so that it replaces that path when both are given, and without the
    // "Final\" folder.
    if (GetOption("RawProjectPath", &value)) {
        m_ProjectPath = value;
        NormalizePath(m_ProjectPath);
        m_bRawProjectPath = true;
    }
    // Stored as given, whereas the texture path below is normalized.
    if (GetOption("ScenesPath", &value))
        m_ScenesName = value;
    GetOption("ShowGeomMem");
    if (GetOption("ScriptDebugPrint"))
        m_bScriptDebugPrint = true;
    if (GetOption("ScriptEnableSanityCheck"))
        m_bScriptSanityCheck = true;
    if (GetOption("TexturePath", &value)) {
        m_TexturePath = value;
        NormalizePath(m_TexturePath);
    }
    if (GetOption("TextureResolution", &value))
        m_iTextureResolution = std::atoi(value);
    GetOption("AnimationViewer");
    if (GetOption("CharacterViewer"))
        m_eRunMode = eRunModeAnimViewer;
    if (GetOption("Viewer"))
        m_eRunMode = eRunModeSceneViewer;
    if (GetOption("LevelListFile", &value))
        m_LevelListFile = value;
}
