// The desktop rewrite of a menu set of about 300 KB (front-end, in-game and other files of about
// 10 KB with Platform blocks, memory-card texts, BriefingMega graphics and quit entries) followed
// by the menu reader's parse of the result, against the reader parsing the same files unchanged
// (the reader's own call of the rewrite included in both, under the default settings). All
// conditions on, so that every step runs. A second figure: the rewrite and tokenising against
// tokenising alone (SimpleXML, callbacks that do nothing).
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "engine/foundation/xmlreader.h"
#include "game/gui/desktop/pcmenupatch.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "tests/support/testsysinterface.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string PatchFile(int index)
{
    std::string out = "<Windows>\n";
    out += index % 3 == 0 ? "<Window Name=\"MainMenu\">\n" : index % 3 == 1 ? "<Window Name=\"IngameMenu\">\n"
                                                                             : "<Window Name=\"Other\">\n";
    out += "\t\t<GuiElement Type=\"QuitGame\" Text=\"ExitGame\" Template=\"SaveLoadButton\" />\n"
           "\t\t<GuiElement Type=\"OpenWindow\" Text=\"QuitGame\" Window=\"QuitGameMenu\" />\n</Window>\n";
    char line[512];
    while (out.size() < 10000) {
        std::snprintf(line, sizeof line,
                      "<Window Name=\"W%zu\">\n  <!-- rows -->\n"
                      "  <Platform PS2=\"True\"><GuiElement Type=\"Slider\" Option=\"Vibration\" /></Platform>\n"
                      "  <Platform PC=\"True\"><GuiElement Type=\"Slider\" Option=\"MouseSensitivity\" /></Platform>\n"
                      "  <GuiElement Type=\"TextBlock\" Text=\"MemoryCard/Loading\" Y=\"%zu\" />\n"
                      "  <GuiElement Type=\"Graphic\" ButtonGraphic=\"BriefingMegaMap\" X=\"20\" />\n"
                      "  <GuiElement Type=\"TextBlock\" Text=\"Key%zu\" Y=\"40\" Font=\"Menu\" />\n</Window>\n",
                      out.size(), out.size() % 400, out.size());
        out += line;
    }
    return out + "<Window Name=\"QuitGameMenu\" Template=\"SaveLoadDialog\"><GuiElement /></Window>\n</Windows>\n";
}

class SPatchMenuElements : public ZMenuElements {
public:
    void ReadXML() override {}
};

struct SPatchScene {
    SPatchScene()
    {
        for (int i = 0; m_lBytes < 300 * 1024; ++i) {
            m_Files.push_back(PatchFile(i));
            m_lBytes += m_Files.back().size();
        }
        m_Buffer.resize(40000);
    }
    void Ours()
    {
        const SPcMenuConditions all{true, true, true, true, true};
        for (const std::string& file : m_Files) {
            std::memcpy(m_Buffer.data(), file.data(), file.size());
            int length = int(file.size());
            char* text = PortPcMenuRewrite(m_Buffer.data(), &length, all);
            if (m_bTokenise) {
                SimpleXML xml;
                benchmark::DoNotOptimize(xml.XML_Parse(text, length, 0));
            } else {
                ZGUIXMLReader2 reader;
                reader.ParseText(text, length, "bench", &m_Elements, "bench");
                m_Elements.DeleteMenuElements();
            }
            PortPcMenuFinish(text, m_Buffer.data());
        }
    }
    void Reference()
    {
        for (const std::string& file : m_Files) {
            std::memcpy(m_Buffer.data(), file.data(), file.size());
            if (m_bTokenise) {
                SimpleXML xml;
                benchmark::DoNotOptimize(xml.XML_Parse(m_Buffer.data(), int(file.size()), 0));
            } else {
                ZGUIXMLReader2 reader;
                reader.ParseText(m_Buffer.data(), int(file.size()), "bench", &m_Elements, "bench");
                m_Elements.DeleteMenuElements();
            }
        }
    }
    kvntest::TestSysInterface m_System;
    SPatchMenuElements m_Elements;
    bool m_bTokenise = false;
    std::vector<std::string> m_Files;
    std::vector<char> m_Buffer;
    size_t m_lBytes = 0;
};

void BM_PcMenuPrepareAgainstTokenising(benchmark::State& state)
{
    SPatchScene scene;
    scene.m_bTokenise = true;
    kvnbench::TimeAgainstReference(state, scene, double(scene.m_lBytes) / 1024.0, "KB");
}
BENCHMARK(BM_PcMenuPrepareAgainstTokenising)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_PcMenuPrepareAgainstParse(benchmark::State& state)
{
    SPatchScene scene;
    kvnbench::TimeAgainstReference(state, scene, double(scene.m_lBytes) / 1024.0, "KB");
}
BENCHMARK(BM_PcMenuPrepareAgainstParse)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
