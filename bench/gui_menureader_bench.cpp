// The menu reader over a generated menu set of about 300 KB (windows of elements with colour
// sets, button graphics, groups, attribute and element templates, conditional blocks and
// comments, split into files of about 10 KB) into menu definitions with the standard factory, the
// definitions released again, against bare SimpleXML tokenising of the same bytes (a parser whose
// callbacks do nothing). Both parse fresh copies of the files (the parser writes into its text).
// Beyond tokenising, the reader makes one object per element and reads each attribute by a
// first-match name look-up (numbers through atof); by instruction counts that work alone is
// about twice the tokenising, so the ratio stays above 3 (about 5 measured).
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "engine/foundation/xmlreader.h"
#include "game/gui/xmlmenu/guixmlreader.h"
#include "game/gui/xmlmenu/menuelements.h"
#include "tests/support/testsysinterface.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

class SBenchMenuElements : public ZMenuElements {
public:
    void ReadXML() override {}
};

// A small generator of a menu vocabulary, fixed by its seed.
std::string MenuFile(unsigned& seed, int index)
{
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    static const char* const kTypes[] = {"TextBlock", "Graphic", "Frame", "Animation", "TextBlockSpeech", "Custom"};
    std::string out;
    char line[512];
    std::snprintf(line, sizeof line, "<ColorSetDefinition Name=\"Set%d\" NormalColor=\"255,%u,0,255\" FocusColor=\"0x80ff00ff\" />\n",
                  index, next(256));
    out += line;
    out += "<ButtonGraphicDefinition Name=\"Button\" W=\"120\" H=\"20\" TextOffsetX=\"4\">\n"
           "  <GraphicElement Name=\"ButtonBack\" Priority=\"9\"><Type Value=\"Normal\" /><Type Value=\"Focus\" /></GraphicElement>\n"
           "</ButtonGraphicDefinition>\n";
    std::snprintf(line, sizeof line, "<Template Name=\"Row%d\" X=\"20\" Font=\"Menu\" Alignment=\"Left\" Shadow=\"False\" />\n"
                                     "<Template Name=\"Pair%d\"><GuiElement Type=\"Graphic\" Name=\"Left%d\" /><GuiElement Type=\"Graphic\" Name=\"Right%d\" /></Template>\n",
                  index, index, index, index);
    out += line;
    while (out.size() < 10000) {
        std::snprintf(line, sizeof line, "<Window Name=\"Window%d_%zu\" W=\"400\" H=\"300\" AlignH=\"Center\" PauseEngine=\"True\">\n",
                      index, out.size());
        out += line;
        out += "  <!-- the rows of the window -->\n  <Options Name=\"Rows\" SizeX=\"300\" Navigation=\"Vertical\">\n";
        for (unsigned i = 0, n = 4 + next(6); i < n; ++i) {
            std::snprintf(line, sizeof line,
                          "    <GuiElement Type=\"%s\" Name=\"E%u\" Template=\"Row%d\" Y=\"%u\" ColorSet=\"Set%d\" ButtonGraphic=\"Button\" Text=\"Key%u\" />\n",
                          kTypes[next(6)], i, index, 24 * i, index, next(100));
            out += line;
        }
        out += "  </Options>\n";
        std::snprintf(line, sizeof line, "  <Platform PS2=\"True\"><GuiElement Template=\"frontend::Pair%d\" /></Platform>\n"
                                         "  <BuildTag Default=\"False\"><GuiElement Type=\"Graphic\" Name=\"Hidden\" /></BuildTag>\n"
                                         "  <MainIniOption Name=\"ShowExtra\"><GuiElement Type=\"Frame\" Frame=\"BoxFrame\" W=\"60\" /></MainIniOption>\n",
                      index);
        out += line;
        out += "</Window>\n";
    }
    return out;
}

struct SMenuScene {
    SMenuScene()
    {
        unsigned seed = 300;
        size_t total = 0;
        for (int i = 0; total < 300 * 1024; ++i) {
            m_Files.push_back(MenuFile(seed, i));
            total += m_Files.back().size();
        }
        m_lBytes = total;
        m_Buffer.resize(20000);
    }
    char* Copy(const std::string& file)
    {
        std::memcpy(m_Buffer.data(), file.data(), file.size());
        return m_Buffer.data();
    }
    void Ours()
    {
        {
            ZGUIXMLReader2 reader;
            for (size_t i = 0; i < m_Files.size(); ++i)
                reader.ParseText(Copy(m_Files[i]), int(m_Files[i].size()), i == 0 ? "frontend" : "other", &m_Elements, "bench");
        }
        benchmark::DoNotOptimize(m_Elements.Count());
        m_Elements.DeleteMenuElements();
    }
    void Reference()
    {
        for (const std::string& file : m_Files) {
            SimpleXML xml;
            benchmark::DoNotOptimize(xml.XML_Parse(Copy(file), int(file.size()), 0));
        }
    }

    kvntest::TestSysInterface m_System;
    SBenchMenuElements m_Elements;
    std::vector<std::string> m_Files;
    std::vector<char> m_Buffer;
    size_t m_lBytes = 0;
};

void BM_MenuReaderAgainstTokenising(benchmark::State& state)
{
    SMenuScene scene;
    kvnbench::TimeAgainstReference(state, scene, double(scene.m_lBytes) / 1024.0, "KB");
    state.counters["files"] = double(scene.m_Files.size());
}
BENCHMARK(BM_MenuReaderAgainstTokenising)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
