// The numeric class ids of the GUI's scene-object classes and the parent of each, as scene
// files and saved games name them.
#pragma once

struct SGuiClassId {
    const char* m_pName;
    const char* m_pParent;
    unsigned m_lId;
};

extern const SGuiClassId g_aGuiClassIds[];
extern const unsigned g_lGuiClassIdCount;
// The id of a GUI class by name, or 0.
unsigned GuiClassId(const char* name);
