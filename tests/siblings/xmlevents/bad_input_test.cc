// Documents that a server, a proxy or an attacker may send: each gets a clear result, no
// crash, memory bounded by the input, and nothing fetched.
#include <gtest/gtest.h>
#include <xmlevents/xmlhandler.h>

#include <ostream>
#include <string>

namespace {

// Collects the text directly inside the root a and counts the end events, so a test can tell both
// what was stored and which callbacks came.
class Target : public XMLEV::CXMLHandler {
 public:
  Target() : CXMLHandler(nullptr) {
    AddTextSelecter("/a/", &text);
    AddNodeListEventListener(1, "/a/");
  }
  void OnEndNodeListEvent(unsigned int) override { ++ends; }
  void OnEndParse() override { ++parsed; }
  TX::CStringT text;
  int ends = 0;
  int parsed = 0;
};

struct BadCase {
  const char* name;
  std::string document;
  const char* message_part;  // a piece of the expected ErrorMessage
  int line;                  // the expected ErrorLine
};

// Lets gtest print a case by its name instead of its document, which may hold NUL or invalid
// bytes.
std::ostream& operator<<(std::ostream& os, const BadCase& c) { return os << c.name; }

class RejectedDocuments : public testing::TestWithParam<BadCase> {};

TEST_P(RejectedDocuments, FailWithAClearMessage) {
  const BadCase& c = GetParam();
  Target t;
  EXPECT_FALSE(t.Parse(c.document));
  EXPECT_NE(t.ErrorMessage().find(c.message_part), std::string::npos) << t.ErrorMessage();
  EXPECT_EQ(t.ErrorLine(), c.line);
  // OnEndParse reports a completed document, so a refused one must not reach it.
  EXPECT_EQ(t.parsed, 0);
}

// Ten levels of ten references each: 10^10 bytes if expanded.
std::string billion_laughs() {
  std::string doc = "<!DOCTYPE a [<!ENTITY e0 'lol'>";
  // Each entity refers ten times to the one before: e1 stands for 30 bytes, e2 for 300, and e10
  // for 3 * 10^10, while the document itself stays below a kilobyte.
  for (int i = 1; i <= 10; ++i) {
    doc += "<!ENTITY e" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) doc += "&e" + std::to_string(i - 1) + ";";
    doc += "'>";
  }
  return doc + "]><a>&e10;</a>";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RejectedDocuments,
    testing::Values(BadCase{"empty", "", "no element found", 1},
                    BadCase{"blank", " \n ", "no element found", 2},
                    BadCase{"truncated", "<a><b>text</b", "unclosed token", 1},
                    BadCase{"unclosed_root", "<a>\n<b/>\n", "no element found", 3},
                    BadCase{"mismatched_tag", "<a>\n</b>", "mismatched tag", 2},
                    BadCase{"two_roots", "<a/><a/>", "junk after document element", 1},
                    BadCase{"not_xml", "HTTP/1.1 500 Internal Server Error", "not well-formed", 1},
                    BadCase{"nul_byte", std::string("<a>\0</a>", 8), "not well-formed", 1},
                    BadCase{"invalid_utf8", "<a>\xC3\x28</a>", "not well-formed", 1},
                    BadCase{"unknown_encoding", "<?xml version='1.0' encoding='x-unheard-of'?><a/>",
                            "unknown encoding", 1},
                    BadCase{"undefined_entity", "<a>&nope;</a>", "undefined entity", 1},
                    BadCase{"external_entity",
                            "<!DOCTYPE a [<!ENTITY e SYSTEM 'file:///etc/passwd'>]>\n<a>&e;</a>",
                            "external entity", 2},
                    BadCase{"external_entity_over_http",
                            "<!DOCTYPE a [<!ENTITY e SYSTEM 'http://127.0.0.1:9/x'>]><a>&e;</a>",
                            "external entity", 1},
                    BadCase{"entity_amplification", billion_laughs(), "amplification", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadInput, ExternalDtdSubsetIsNeverLoaded) {
  // The subset names a file that would make the document invalid if it were read; the
  // document itself is well-formed without it.
  Target t;
  ASSERT_TRUE(t.Parse("<!DOCTYPE a SYSTEM 'file:///nonexistent/evil.dtd'><a>x</a>"))
      << t.ErrorMessage();
  EXPECT_EQ(t.text, "x");
}

// A null pointer with a length of 5 cannot be read, so Parse has to refuse it before touching the
// data, and still leave a message.
TEST(BadInput, NullDataWithALengthIsRefused) {
  Target t;
  EXPECT_FALSE(t.Parse(nullptr, 5));
  EXPECT_FALSE(t.ErrorMessage().empty());
}

TEST(BadInput, ErrorIsClearedByTheNextGoodParse) {
  Target t;
  // Both parses use the same handler on purpose: the message and line are kept in it, and a stale
  // error would show after the second.
  ASSERT_FALSE(t.Parse("<a>"));
  ASSERT_TRUE(t.Parse("<a/>"));
  EXPECT_TRUE(t.ErrorMessage().empty());
  EXPECT_EQ(t.ErrorLine(), 0);
}

TEST(BadInput, HundredThousandLevelsDeepParseWithoutRecursion) {
  // A parser that called itself once per open element could run out of stack at this depth.
  constexpr int kDepth = 100000;
  std::string doc = "<a>";
  for (int i = 0; i < kDepth; ++i) doc += "<d>";
  doc += "deep";
  for (int i = 0; i < kDepth; ++i) doc += "</d>";
  doc += "top</a>";
  Target t;
  ASSERT_TRUE(t.Parse(doc)) << t.ErrorMessage();
  EXPECT_EQ(t.text, "top");  // the text deep inside belongs to the nested elements
  // Only the root matches the registered path; the nested d elements raise no event.
  EXPECT_EQ(t.ends, 1);
  EXPECT_EQ(t.parsed, 1);
}

TEST(BadInput, DeepNestingAlongRegisteredPathsStaysBounded) {
  // Every level matches a registered path, so each one is pushed and popped.
  constexpr int kDepth = 100000;
  class Chain : public XMLEV::CXMLHandler {
   public:
    Chain() : CXMLHandler(nullptr) {
      std::string path = "/";
      // Registers /d/, /d/d/ and so on down to 64 levels, all under the same number. After the
      // loop, path holds the deepest one, which also gets the text selector.
      for (int i = 0; i < 64; ++i) {
        path += "d/";
        AddNodeListEventListener(1, path);
      }
      AddTextSelecter(path, &text);
    }
    void OnEndNodeListEvent(unsigned int) override { ++ends; }
    TX::CStringT text;
    int ends = 0;
  } c;
  std::string doc;
  for (int i = 0; i < kDepth; ++i) doc += "<d>";
  for (int i = 0; i < kDepth; ++i) doc += "</d>";
  ASSERT_TRUE(c.Parse(doc)) << c.ErrorMessage();
  // One end event for each registered depth from 1 to 64; the 99,936 elements below that lie
  // deeper than the longest path and add none.
  EXPECT_EQ(c.ends, 64);
}

TEST(BadInput, FiftyMebibyteTextNodeIsStoredWhole) {
  // 50 * 2^20 = 52,428,800 bytes. The size_t operand keeps the shift in the type that append and
  // size use.
  const std::size_t size = std::size_t{50} << 20;
  std::string doc = "<a>";
  doc.append(size, 'x');
  doc += "</a>";
  Target t;
  ASSERT_TRUE(t.Parse(doc)) << t.ErrorMessage();
  EXPECT_EQ(t.text.size(), size);
  // Finding no other character, together with the size, shows that nothing was lost or altered
  // where the text may have arrived in parts.
  EXPECT_EQ(t.text.find_first_not_of('x'), std::string::npos);
}

TEST(BadInput, FiftyMebibyteTextNodeOffEveryPathIsNotCollected) {
  std::string doc = "<a><other>";
  doc.append(std::size_t{50} << 20, 'x');
  doc += "</other>y</a>";
  Target t;
  ASSERT_TRUE(t.Parse(doc)) << t.ErrorMessage();
  // The large text belongs to /a/other/, which nobody registered; only the y that follows,
  // directly inside a, may arrive.
  EXPECT_EQ(t.text, "y");
}

}  // namespace
