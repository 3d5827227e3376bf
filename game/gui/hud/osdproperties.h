// ZOSD's 37 scene properties in the order the scene's property stream fills them: the kind of
// each as the scene kit writes it, with what it holds.
#pragma once

struct SOsdProperty {
    const char* m_pKind;   // "bool", "int", "float", "float3", "ref", "sounds", "u32x128"
    const char* m_pWhat;
};

constexpr int kOsdPropertyCount = 37;
extern const SOsdProperty g_aOsdProperties[kOsdPropertyCount];
