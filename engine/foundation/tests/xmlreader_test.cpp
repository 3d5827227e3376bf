/*
 * Feeds short documents to SimpleXML and compares the result of XML_Parse and the order of the
 * callbacks with expected lists. Parse runs a RecordingXML over a copy of the text and returns
 * both. The cases pin down the small dialect the reader accepts, including input it rejects
 * partway, where callbacks already made stay recorded. GetAttr is tested from inside a callback,
 * where the attribute array is at hand.
 */
#include "engine/foundation/xmlreader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the callbacks as text: "+name k=v k=v" for a start, "-name" for an end.
class RecordingXML : public SimpleXML {
public:
    void startElement(const char* name, const char** attributes) override
    {
        std::string line = std::string("+") + name;
        // The array alternates names and values and ends with a null pointer in a name position,
        // hence the step of 2.
        for (int i = 0; attributes[i]; i += 2) {
            line += std::string(" ") + attributes[i] + "=" + attributes[i + 1];
        }
        events.push_back(line);
    }
    void endElement(const char* name) override { events.push_back(std::string("-") + name); }

    std::vector<std::string> events;
};

struct SParse {
    bool ok;
    std::vector<std::string> events;
};

SParse Parse(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());   // exactly sized: overreads show up
    RecordingXML xml;
    bool ok = xml.XML_Parse(buffer.data(), static_cast<int>(buffer.size()), 0);
    // The events are strings of their own, so they outlive the buffer and the parser.
    return {ok, xml.events};
}

// Attributes(2) gives ' a0="0" a1="1"'; the leading blank separates the list from the element
// name.
std::string Attributes(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) {
        s += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    }
    return s;
}

TEST(FoundationXmlReader, Documents)
{
    using V = std::vector<std::string>;
    // A start is reported only once its tag is complete, so a cut start tag leaves no event while
    // a cut end tag leaves "+a". A bare value runs up to the next blank: in "<a x=1></a>" it
    // swallows the rest of the buffer and the tag never closes. A name runs up to '=', so "x ="
    // yields the name "x" with its blank.
    struct { const char* what; std::string text; bool ok; V events; } cases[] = {
        {"empty element", "<a x=\"1\" y=\"two\"/>", true, {"+a x=1 y=two", "-a"}},
        {"comment inside", "<a><!-- note --><b/></a>", true, {"+a", "+b", "-b", "-a"}},
        {"leading comment", "<!-- x --><a><b/></a>", true, {"+a", "+b", "-b", "-a"}},
        {"shortest comment", "<!--><a/>", true, {"+a", "-a"}},
        {"text content", "<a>text</a>", false, {"+a"}},
        {"bare value then blank", "<a x=1 ></a>", true, {"+a x=1", "-a"}},
        {"bare value eats '>'", "<a x=1></a>", false, {}},
        {"blank before '='", "<a x =\"1\"/>", true, {"+a x =1", "-a"}},
        {"nested", "<r><s k=\"v\"></s><t/></r>", true, {"+r", "+s k=v", "-s", "+t", "-t", "-r"}},
        {"quoted name", "<\"my tag\" a=\"b\"></\"my tag\">", true, {"+my tag a=b", "-my tag"}},
        {"empty buffer", "", true, {}},
        {"white space only", " \n\t\r ", true, {}},
        {"declaration", "<?xml version=\"1.0\"?><a/>", false, {}},
        {"cut start tag", "<abc", false, {}},
        {"cut after quoted name", "<\" \"", false, {}},
        {"cut attribute", "<a x=\"1", false, {}},
        {"cut end tag", "<a></a", false, {"+a"}},
        {"open comment", "<a><!-- never closed", false, {"+a"}},
        {"missing '=' ", "<a x \"1\"/>", false, {}},
        {"'/' without '>'", "<a/ >", false, {}},
        {"50 attributes", "<a" + Attributes(50) + "/>", true, {}},
        {"51 attributes", "<a" + Attributes(51) + "/>", false, {}},
    };
    for (const auto& c : cases) {
        SParse result = Parse(c.text);
        EXPECT_EQ(result.ok, c.ok) << c.what;
        // The events of the 50 and 51 attribute cases are not compared here, and their empty lists
        // are only placeholders. "cut attribute" lacks the final s and is still compared.
        if (std::string(c.what).find("attributes") == std::string::npos) {
            EXPECT_EQ(result.events, c.events) << c.what;
        }
    }
    SParse fifty = Parse("<a" + Attributes(50) + "/>");
    ASSERT_EQ(fifty.events.size(), 2u);
    EXPECT_EQ(fifty.events[0].substr(0, 12), "+a a0=0 a1=1");
}

TEST(FoundationXmlReader, GetAttr)
{
    class Probe : public SimpleXML {
    public:
        void startElement(const char*, const char** attributes) override
        {
            x = GetAttr(attributes, "x");
            bigX = GetAttr(attributes, "X");
            y = GetAttr(attributes, "y");
        }
        // All three start as nullptr, so only x being "1" proves that the callback ran.
        const char* x = nullptr;
        const char* bigX = nullptr;
        const char* y = nullptr;
    } probe;
    char text[] = "<a x=\"1\" xx=\"2\"/>";
    // The length leaves out the terminator of the array, so the parser sees just the document.
    EXPECT_TRUE(probe.XML_Parse(text, sizeof text - 1, 0));
    EXPECT_STREQ(probe.x, "1");
    EXPECT_EQ(probe.bigX, nullptr);   // names compare exactly
    EXPECT_EQ(probe.y, nullptr);
}

}  // namespace
