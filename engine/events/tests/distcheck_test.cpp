// The distance sections of the action controller against a Python model of them
// (tests/fixtures/distcheck.py) over 10 000 random adds, removals, moves and re-sorts.
#include <gtest/gtest.h>

#include "engine/events/distcheck.h"
#include "tests/support/testsupport.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A list whose elements are points the test places, and which notes who leaves the reach.
class SModelDist : public ZDistCheck {
public:
    // Positions by ref. A ref without an entry makes ElementPosition return false, which is how
    // the script's "kill" takes an element's position away while its ref is still listed.
    std::map<uint64_t, std::array<float, 3>> m_Points;
    float m_vEvaluator[3] = {};
    // Grows through the whole run and is never cleared; the test remembers how far it has
    // compared.
    std::vector<uint64_t> m_Left;

protected:
    bool ElementPosition(uint64_t ref, float* out) const override
    {
        auto it = m_Points.find(ref);
        if (it == m_Points.end())
            return false;
        for (int k = 0; k < 3; ++k)
            out[k] = it->second[k];
        return true;
    }
    bool EvaluatorPosition(float* out) const override
    {
        for (int k = 0; k < 3; ++k)
            out[k] = m_vEvaluator[k];
        return true;
    }
    void LeftReach(uint64_t ref) override { m_Left.push_back(ref); }
};

// The section ends joined by single spaces, as in "2 5", to match the text on the script's "="
// lines.
std::string Ends(const ZDistCheck& list)
{
    std::string out;
    for (int s = 0; s < ZDistCheck::kSections; ++s)
        out += (s ? " " : "") + std::to_string(list.m_aSectionEnd[s]);
    return out;
}

}  // namespace

TEST(DistCheck, TenThousandRandomOperationsAgreeWithTheModel)
{
    kvntest::SProcessResult script = kvntest::RunPython({kvntest::FixturePath("distcheck.py"), "script", "7", "10000"});
    ASSERT_EQ(script.exitCode, 0) << script.err;
    // One list lives through the whole script, so each check also depends on every operation
    // before it.
    SModelDist list;
    std::istringstream lines(script.out);
    std::string line, op;
    int checked = 0, orders = 0, full = 0;
    size_t lastLeft = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        words >> op;
        uint64_t ref = 0;
        if (op == "add" || op == "move") {
            std::array<float, 3> p{};
            words >> ref;
            for (float& v : p) {
                std::string text;
                words >> text;
                v = std::strtof(text.c_str(), nullptr);
            }
            // Stored before Add so that ElementPosition can already answer for this ref. A "move"
            // changes only this entry; the list itself is not called until a later operation.
            list.m_Points[ref] = p;
            // A negative result means the add was refused. Refusals are only counted for the
            // printout; the section ends and refs show whether the model agrees.
            if (op == "add" && list.Add(ref) < 0)
                ++full;
        } else if (op == "remove") {
            words >> ref;
            list.m_Points.erase(ref);
            list.Remove(list.Find(ref));
        } else if (op == "kill") {
            words >> ref;
            // Unlike "remove", the list is not told: it keeps a ref whose position can no longer
            // be read.
            list.m_Points.erase(ref);
        } else if (op == "update") {
            list.Update();
        } else if (op == "single") {
            words >> ref;
            list.UpdateSingleObject(ref);
        } else if (op == "eval") {
            for (float& v : list.m_vEvaluator) {
                std::string text;
                words >> text;
                v = std::strtof(text.c_str(), nullptr);
            }
        } else if (op == "=") {
            std::string rest;
            std::getline(words, rest);
            const size_t bar = rest.find('|');
            // The rest starts with a space and has another before the bar: in " 2 5 | 17" the bar
            // is at index 5, so three characters from index 1 give "2 5".
            std::string ends = rest.substr(1, bar - 2);
            std::string left;
            // Only the refs reported since the previous "=" line, in the order of the calls, so
            // both a wrong order and a repeated report fail.
            for (size_t i = lastLeft; i < list.m_Left.size(); ++i)
                left += " " + std::to_string(list.m_Left[i]);
            lastLeft = list.m_Left.size();
            std::string expectedLeft = rest.substr(bar + 1);
            // Trailing blanks go, so that a bar followed by no refs compares equal to the empty
            // string.
            while (!expectedLeft.empty() && expectedLeft.back() == ' ')
                expectedLeft.pop_back();
            // Stops at the first difference, since later states build on this one. The number
            // printed is how many operations had already agreed.
            ASSERT_EQ(Ends(list), ends) << "after operation " << checked;
            ASSERT_EQ(left, expectedLeft) << "after operation " << checked;
            ++checked;
        } else if (op == "refs") {
            std::string got;
            for (int i = 0; i < list.Count(); ++i)
                got += " " + std::to_string(list.m_aRefs[i]);
            // Dropping the four letters of "refs" keeps the leading space that the loop also
            // writes; an empty list gives an empty string on both sides.
            ASSERT_EQ(got, line.substr(4)) << "after operation " << checked;
            ++orders;
        } else if (op == "timers") {
            for (int s = 0; s < ZDistCheck::kSections; ++s) {
                std::string text;
                words >> text;
                // Compared exactly, without a tolerance, so the timers must match the model's to
                // the last bit.
                ASSERT_EQ(list.m_aSectionTimer[s], std::strtof(text.c_str(), nullptr)) << s;
            }
        }
    }
    // Without these counts a short or empty script would pass, as the loop skips words it does not
    // know. The full order is compared 400 times, on average once per 25 operations.
    EXPECT_EQ(checked, 10000);
    EXPECT_EQ(orders, 400);
    EXPECT_GT(lastLeft, 100u);  // demotions happened, and told the evaluator
    std::printf("distance list: %d adds refused at the limit, %zu demotions\n", full, lastLeft);
}
