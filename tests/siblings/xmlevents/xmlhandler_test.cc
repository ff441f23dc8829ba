// The reader's promises to the classes that derive from it: how paths match, when text is
// stored, which events run and what a copy carries.
#include <gtest/gtest.h>
#include <xmlevents/xmlhandler.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_folder.h"

namespace {

// A handler whose selectors and lists are given as data. It records every event, with the
// values its targets hold at that moment.
class Recorder : public XMLEV::CXMLHandler {
 public:
  Recorder(const std::vector<std::string>& selectors,
           const std::vector<std::pair<unsigned, std::string>>& lists)
      : CXMLHandler(nullptr) {
    // A map's elements keep their address as others are inserted, so each registered pointer stays
    // valid. The lookup also creates the entry at once, so a path that never matches still shows
    // up with empty text.
    for (const auto& path : selectors) AddTextSelecter(path, &texts[path]);
    for (const auto& [id, path] : lists) AddNodeListEventListener(id, path);
  }
  void OnStartNodeListEvent(unsigned int id) override {
    events.push_back("start " + std::to_string(id));
  }
  void OnEndNodeListEvent(unsigned int id) override {
    std::string line = "end " + std::to_string(id);
    // Texts are joined in the map's sorted key order, not in the order of registration or reading:
    // "/a/i/" comes before "/a/i/n/". The expected event strings depend on this.
    for (const auto& [path, text] : texts) line += " " + path + "=" + text;
    events.push_back(line);
  }
  void OnEndParse() override { events.push_back("parsed"); }

  std::map<std::string, TX::CStringT> texts;
  std::vector<std::string> events;
};

// Targets start out empty, so an expected "" is met both by a path that never matched and by one
// whose last match had no text.
struct MatchCase {
  const char* name;
  const char* document;
  std::vector<std::string> selectors;
  std::map<std::string, std::string> expected;  // path -> text after the parse
};

// Lets GoogleTest print a failing row by its name instead of dumping the bytes of the struct. It
// has to live in the namespace of MatchCase to be found.
std::ostream& operator<<(std::ostream& os, const MatchCase& c) { return os << c.name; }

class PathMatching : public testing::TestWithParam<MatchCase> {};

// The parse must succeed even in the rows where no path matches. Each expected path has to repeat
// its selector exactly, because looking up any other key would create an empty entry and compare
// that.
TEST_P(PathMatching, StoresTheTextOfEveryElementAtThePath) {
  const MatchCase& c = GetParam();
  Recorder r(c.selectors, {});
  ASSERT_TRUE(r.Parse(c.document)) << r.ErrorMessage();
  for (const auto& [path, text] : c.expected) EXPECT_EQ(r.texts[path], text) << path;
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PathMatching,
    testing::Values(
        MatchCase{"absolute_path", "<a><b>x</b></a>", {"/a/b/"}, {{"/a/b/", "x"}}},
        MatchCase{"same_name_elsewhere_is_not_matched",
                  "<a><c><b>no</b></c><b>yes</b></a>",
                  {"/a/b/"},
                  {{"/a/b/", "yes"}}},
        MatchCase{"root_must_match", "<z><a><b>x</b></a></z>", {"/a/b/"}, {{"/a/b/", ""}}},
        MatchCase{"names_are_case_sensitive", "<a><B>x</B></a>", {"/a/b/"}, {{"/a/b/", ""}}},
        MatchCase{"repeated_element_last_wins",
                  "<a><b>1</b><b>2</b><b>3</b></a>",
                  {"/a/b/"},
                  {{"/a/b/", "3"}}},
        MatchCase{"empty_occurrence_overwrites", "<a><b>1</b><b/></a>", {"/a/b/"}, {{"/a/b/", ""}}},
        MatchCase{"text_kept_whole_without_trimming",
                  "<a><b> x\n y </b></a>",
                  {"/a/b/"},
                  {{"/a/b/", " x\n y "}}},
        MatchCase{"own_text_only_child_text_excluded",
                  "<a>one<b>two</b>three</a>",
                  {"/a/", "/a/b/"},
                  {{"/a/", "onethree"}, {"/a/b/", "two"}}},
        MatchCase{"entities_and_cdata_decoded",
                  "<a><b>&lt;&amp;&#x263A;<![CDATA[<c>]]></b></a>",
                  {"/a/b/"},
                  {{"/a/b/", "<&\xE2\x98\xBA<c>"}}},
        MatchCase{"path_without_trailing_slash_matches_nothing",
                  "<a><b>x</b></a>",
                  {"/a/b"},
                  {{"/a/b", ""}}},
        MatchCase{"path_without_leading_slash_matches_nothing",
                  "<a><b>x</b></a>",
                  {"a/b/"},
                  {{"a/b/", ""}}},
        MatchCase{"empty_name_matches_nothing", "<a><b>x</b></a>", {"/a//b/"}, {{"/a//b/", ""}}},
        MatchCase{"prefixed_names_match_whole",
                  "<p:a xmlns:p='u'><p:b>x</p:b></p:a>",
                  {"/p:a/p:b/"},
                  {{"/p:a/p:b/", "x"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The length is passed explicitly because the literal contains NULs: 2 bytes of mark plus 8
// characters of 2 bytes make 18. The one letter outside ASCII, U+00E9, must come out as the two
// bytes C3 A9.
TEST(PathMatchingUtf16, DocumentInUtf16IsDeliveredAsUtf8) {
  // "<a>é</a>" in UTF-16LE with a byte-order mark.
  const std::string doc("\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0", 18);
  Recorder r({"/a/"}, {});
  ASSERT_TRUE(r.Parse(doc)) << r.ErrorMessage();
  EXPECT_EQ(r.texts["/a/"], "\xC3\xA9");
}

TEST(Targets, AbsentElementLeavesTheTargetAlone) {
  class Handler : public XMLEV::CXMLHandler {
   public:
    Handler() : CXMLHandler(nullptr) { AddTextSelecter("/a/missing/", &value); }
    TX::CStringT value = "kept";
  } h;
  ASSERT_TRUE(h.Parse("<a><b>x</b></a>"));
  // An element that is present but empty would have overwritten the value, as the row
  // empty_occurrence_overwrites shows; only absence keeps it.
  EXPECT_EQ(h.value, "kept");
}

// Document order decides, not registration order: "/a/y/" is registered last, yet the second
// document ends with x and yields "1".
TEST(Targets, SeveralPathsShareOneTargetAndTheLastReadWins) {
  class Handler : public XMLEV::CXMLHandler {
   public:
    Handler() : CXMLHandler(nullptr) {
      AddTextSelecter("/a/x/", &value);
      AddTextSelecter("/a/y/", &value);
    }
    TX::CStringT value;
  };
  // Each document gets a fresh handler, so neither result can be left over from the other parse.
  Handler first, second;
  ASSERT_TRUE(first.Parse("<a><x>1</x><y>2</y></a>"));
  EXPECT_EQ(first.value, "2");
  ASSERT_TRUE(second.Parse("<a><y>2</y><x>1</x></a>"));
  EXPECT_EQ(second.value, "1");
}

TEST(Targets, SeveralTargetsOnOnePathAllGetTheText) {
  class Handler : public XMLEV::CXMLHandler {
   public:
    Handler() : CXMLHandler(nullptr) {
      AddTextSelecter("/a/x/", &one);
      AddTextSelecter("/a/x/", &two);
    }
    TX::CStringT one, two;
  } h;
  ASSERT_TRUE(h.Parse("<a><x>v</x></a>"));
  EXPECT_EQ(h.one, "v");
  EXPECT_EQ(h.two, "v");
}

TEST(Events, ListEndSeesTheTextOfTheElementAndItsDescendants) {
  // The list is also a selector on its own path: its text is stored before its end event.
  Recorder r({"/a/i/", "/a/i/n/"}, {{7, "/a/i/"}});
  ASSERT_TRUE(r.Parse("<a><i>p<n>1</n></i><i>q<n>2</n></i></a>"));
  // When the first i closes, its own text p and the nested 1 are both stored. The second i has
  // replaced them with q and 2 by the time its end event runs.
  const std::vector<std::string> expected = {"start 7", "end 7 /a/i/=p /a/i/n/=1", "start 7",
                                             "end 7 /a/i/=q /a/i/n/=2", "parsed"};
  EXPECT_EQ(r.events, expected);
}

// The b inside c has the path "/a/c/b/" and raises nothing, so only two of the three b elements
// count. Ids sharing a path end in registration order too, 2 before 3, not in reverse as nested
// scopes would. The forms <b/> and <b></b> raise the same events.
TEST(Events, NestedListsAndSeveralIdsOnOnePathRunInDocumentAndRegistrationOrder) {
  Recorder r({}, {{1, "/a/"}, {2, "/a/b/"}, {3, "/a/b/"}});
  ASSERT_TRUE(r.Parse("<a><b/><c><b/></c><b></b></a>"));
  const std::vector<std::string> expected = {"start 1", "start 2", "start 3", "end 2",
                                             "end 3",   "start 2", "start 3", "end 2",
                                             "end 3",   "end 1",   "parsed"};
  EXPECT_EQ(r.events, expected);
}

TEST(Events, EndParseRunsOnceAndOnlyForAWellFormedDocument) {
  Recorder good({}, {}), bad({}, {});
  ASSERT_TRUE(good.Parse("<a/>"));
  EXPECT_EQ(good.events, std::vector<std::string>{"parsed"});
  // The root is never closed, so the parse fails at the end of the input, and "parsed" must not be
  // recorded.
  ASSERT_FALSE(bad.Parse("<a>"));
  EXPECT_TRUE(bad.events.empty());
}

TEST(Events, AnExceptionFromAnEventStopsTheParseAndPropagates) {
  class Thrower : public XMLEV::CXMLHandler {
   public:
    Thrower() : CXMLHandler(nullptr) { AddNodeListEventListener(1, "/a/b/"); }
    void OnEndNodeListEvent(unsigned int) override {
      ++ends;
      throw std::runtime_error("stop");
    }
    int ends = 0;
  } h;
  EXPECT_THROW(h.Parse("<a><b/><b/></a>"), std::runtime_error);
  // The document has two b elements, so a count of 1 shows that nothing was delivered after the
  // throw.
  EXPECT_EQ(h.ends, 1);
  // The handler is usable afterwards.
  EXPECT_THROW(h.Parse("<a><b/></a>"), std::runtime_error);
  EXPECT_EQ(h.ends, 2);
}

// The flag starts as true, so it can only turn false through the refused inner call. The outer
// parse must still finish successfully after that refusal.
TEST(Events, ParsingAgainFromAnEventIsRefused) {
  class Reentrant : public XMLEV::CXMLHandler {
   public:
    Reentrant() : CXMLHandler(nullptr) { AddNodeListEventListener(1, "/a/"); }
    void OnStartNodeListEvent(unsigned int) override { inner = Parse("<a/>"); }
    bool inner = true;
  } h;
  EXPECT_TRUE(h.Parse("<a/>"));
  EXPECT_FALSE(h.inner);
}

// The events of Parse(data, size) may look at the whole document (with its leading blanks and
// trailing NULs as given); a file's parse and the time outside a parse show nothing.
TEST(Events, SeeTheWholeDocumentOnlyWhileParseReadsIt) {
  class Looking : public XMLEV::CXMLHandler {
   public:
    Looking() : CXMLHandler(nullptr) { AddNodeListEventListener(1, "/a/b/"); }
    // The view is copied into a string of its own, since the comparison happens after the parse,
    // when Document() no longer shows anything.
    void OnEndNodeListEvent(unsigned int) override { seen.emplace_back(Document()); }
    void OnEndParse() override { seen.emplace_back(Document()); }
    // Lets the test body ask for the document while no parse is running.
    std::string_view now() const { return Document(); }
    std::vector<std::string> seen;
  } h;
  // The 18 bytes are 1 line break, 15 of markup and 2 trailing NULs. Three copies are expected
  // below: one for each b and one for the end of the parse.
  const std::string doc("\n<a><b/><b/></a>\0\0", 18);
  ASSERT_TRUE(h.Parse(doc.data(), doc.size()));
  EXPECT_EQ(h.seen, std::vector<std::string>(3, doc));
  EXPECT_TRUE(h.now().empty());

  const std::string path = testing::TempDir() + "xmlhandler_document_test.xml";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(doc.data(), 1, doc.size(), f);
  std::fclose(f);
  // Without this the three entries of the first parse would still be counted in the check of the
  // file's parse.
  h.seen.clear();
  ASSERT_TRUE(h.ParseFile(path)) << h.ErrorMessage();
  std::remove(path.c_str());
  // Three empty strings, not an empty vector: the events did run, but each saw no document.
  EXPECT_EQ(h.seen, std::vector<std::string>(3, ""));
}

// A registration holds the address of a member of one particular object. If a copy took it over,
// parsing with the copy would write into the original.
TEST(Copy, ACopyHasNoRegistrationsAndTheOriginalKeepsItsOwn) {
  class Handler : public XMLEV::CXMLHandler {
   public:
    Handler() : CXMLHandler(nullptr) { AddTextSelecter("/a/", &value); }
    Handler(const Handler&) = default;
    Handler& operator=(const Handler&) = default;
    TX::CStringT value;
  };
  Handler original;
  ASSERT_TRUE(original.Parse("<a>1</a>"));
  Handler copy(original);
  EXPECT_EQ(copy.value, "1");
  // The copy's parse must not write into the original, nor into itself.
  ASSERT_TRUE(copy.Parse("<a>2</a>"));
  EXPECT_EQ(original.value, "1");
  EXPECT_EQ(copy.value, "1");
  // Assignment copies the values and keeps the target's registrations.
  Handler assigned;
  // The target registered its own member in its constructor, and that must survive the assignment.
  // The next parse therefore stores "3" in it, while the source of the assignment stays at "1".
  assigned = copy;
  ASSERT_TRUE(assigned.Parse("<a>3</a>"));
  EXPECT_EQ(assigned.value, "3");
  EXPECT_EQ(copy.value, "1");
}

TEST(ParseFile, ReadsTheDocumentInPiecesAndReportsAMissingFile) {
  const std::string path = testing::TempDir() + "xmlhandler_test.xml";
  {
    std::string doc = "<a>";
    // The numbers take 88890 digits and the tags 7 bytes each, so the document comes to 228897
    // bytes. An element cut by a boundary between two reads must still be put together correctly.
    for (int i = 0; i < 20000; ++i) doc += "<b>" + std::to_string(i) + "</b>";
    doc += "</a>";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(doc.data(), 1, doc.size(), f);
    std::fclose(f);
  }
  Recorder r({"/a/b/"}, {});
  ASSERT_TRUE(r.ParseFile(path)) << r.ErrorMessage();
  EXPECT_EQ(r.texts["/a/b/"], "19999");
  std::remove(path.c_str());

  // The file has just been removed, so the same path now serves as the missing one. The message
  // must name that path.
  Recorder missing({}, {});
  EXPECT_FALSE(missing.ParseFile(path));
  EXPECT_NE(missing.ErrorMessage().find(path), std::string::npos);
}

TEST(ParseFile, NamesOutsideAsciiAreReadAsUtf8) {
  const testing_files::TempFolder folder;
  // The name holds U+00E4 and U+7248 in UTF-8, so opening the file only works if the path's bytes
  // are taken as that encoding.
  const std::string path = folder.write("d\xc3\xa4ten-\xe7\x89\x88.xml", "<a><b>1</b></a>");
  Recorder r({"/a/b/"}, {});
  ASSERT_TRUE(r.ParseFile(path)) << r.ErrorMessage();
  EXPECT_EQ(r.texts["/a/b/"], "1");
}

}  // namespace
