// The menu reader over a generated menu set of about 300 KB (windows of elements with colour
// sets, button graphics, groups, attribute and element templates, conditional blocks and
// comments, split into files of about 10 KB, read as three scenes' menus of about 100 KB with
// about 475 definitions each) into menu definitions with the standard factory, the definitions
// released after each read, against bare SimpleXML tokenising of the same bytes (a parser whose
// callbacks do nothing). Both parse fresh copies of the files (the parser writes into its text).
// Release build, measured on a busy machine (load 35-45), ten repetitions each: the reader as it
// first stood 4.24 +- 0.15 in time; now 2.86 to 2.91 (+- 0.02 to 0.05). What it took: names and
// keywords compared in place instead of through library calls; whole numbers read without atof
// (same values); while an element reads its attributes, a small hash table of the merged list
// answers its many look-ups without walking the list; templates found
// by a chain of name hashes in definition order; the memory of freed menu objects kept per size
// class for the next scene's (one allocation per definition was a tenth of the time); look-ups
// by name walk an array of the kind's objects. By instruction counts (callgrind, one pass of the
// set) the reader was 3.0x tokenising before, about 2.7x after; what is left above it is mostly
// the element classes' own reading and the factory's type look-up. With the standard factory
// making all its kinds (25 type names tried one by one with strcmp) the figure is 3.4 to 3.7:
// that look-up alone is about a tenth of the time (compared in place it gives 3.1).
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
    // The set is read as three scenes' menus of about 100 KB each, every read into fresh
    // definitions, as a scene load does: each read stays well under the 1,024 definitions.
    static constexpr size_t kReadBytes = 100 * 1024;

    SMenuScene()
    {
        unsigned seed = 300;
        size_t total = 0, inRead = 0;
        for (int i = 0; total < 300 * 1024; ++i) {
            if (m_Reads.empty() || inRead >= kReadBytes) {
                m_Reads.push_back(m_Files.size());
                inRead = 0;
            }
            m_Files.push_back(MenuFile(seed, i));
            total += m_Files.back().size();
            inRead += m_Files.back().size();
        }
        m_Reads.push_back(m_Files.size());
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
        for (size_t r = 0; r + 1 < m_Reads.size(); ++r) {
            {
                ZGUIXMLReader2 reader;
                for (size_t i = m_Reads[r]; i < m_Reads[r + 1]; ++i)
                    reader.ParseText(Copy(m_Files[i]), int(m_Files[i].size()), i == m_Reads[r] ? "frontend" : "other",
                                     &m_Elements, "bench");
            }
            if (m_Elements.Count() > m_iMostDefinitions)
                m_iMostDefinitions = m_Elements.Count();
            m_Elements.DeleteMenuElements();
        }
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
    std::vector<size_t> m_Reads;   // the first file of each read, then the file count
    size_t m_lBytes = 0;
    int m_iMostDefinitions = 0;
};

void BM_MenuReaderAgainstTokenising(benchmark::State& state)
{
    SMenuScene scene;
    kvnbench::TimeAgainstReference(state, scene, double(scene.m_lBytes) / 1024.0, "KB");
    if (scene.m_iMostDefinitions >= ZMenuElements::kMaxEntries)
        state.SkipWithError("a read filled the definitions table");
    state.counters["files"] = double(scene.m_Files.size());
    state.counters["definitions/read"] = double(scene.m_iMostDefinitions);
}
BENCHMARK(BM_MenuReaderAgainstTokenising)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
