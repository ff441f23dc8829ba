// Every response kind reads answers in every kind of encoding the reader knows, and refuses
// an undefined entity behind an external subset, with the same results on every system.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "mevhelp/wapi/additional_config.h"
#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/initial_config.h"
#include "mevhelp/wapi/login.h"
#include "mevhelp/wapi/message.h"
#include "mevhelp/wapi/string_responses.h"
#include "mevhelp/wapi/user_profile.h"
#include "mevhelp/wapi/zlt_accounts.h"

namespace {

// A text written in an encoding, and the UTF-8 the response must hold.
struct Encoded {
  // Goes verbatim into the XML declaration and, with punctuation replaced, into the test's name.
  const char* encoding;
  // Spliced unchanged between ASCII tags, so the encoding must write ASCII markup as plain ASCII
  // bytes. The string is built from a literal and would end at a zero byte.
  std::string bytes;
  std::string utf8;
};

// Rows overlap on purpose of comparison: "utf8" turns C3 A9 and "latin1" turns E9 into the same
// two UTF-8 bytes, so a reader that ignored the declared encoding could not satisfy both.
const Encoded kEncodings[] = {
    {"windows-1252", "\x80 \xE9\x9F", "\xE2\x82\xAC \xC3\xA9\xC5\xB8"},
    {"ISO-8859-15", "\xA4\xBC", "\xE2\x82\xAC\xC5\x92"},
    {"Shift_JIS", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"GB2312", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},
    {"EUC-KR", "\xC7\xD1\xB1\xB9", "\xED\x95\x9C\xEA\xB5\xAD"},
    {"utf8", "\xC3\xA9", "\xC3\xA9"},
    {"latin1", "\xE9", "\xC3\xA9"},
    {"ascii", "plain", "plain"},
};

// One response kind: where it reads a text, and how that text is read back.
struct Kind {
  // UndefinedEntity uses this as a test name without cleaning it, so it must be unique and hold
  // only letters, digits or underscores.
  const char* name;
  // The document's body (after the declaration) with `text` where the kind reads it.
  std::function<std::string(const std::string& text)> body;
  // Parses `document`; false, with the reader's message in `error`, when the response
  // refuses it. `read` gets the text.
  std::function<bool(const std::string& document, std::string& read, std::string& error)> parse;
};

// Shared by every kind's parse function, which supplies the concrete response object and picks the
// field to read back.
template <class Response>
bool parse_into(Response& r, const std::string& document, std::string& error) {
  // The result is kept in a variable because the message has to be fetched after the parse and
  // before returning. It is copied on success too.
  const bool parsed = r.Parse(document);
  error = r.ErrorMessage();
  return parsed;
}

// Unlike wapi_test::in_return, this adds no XML declaration: the tests put their own declaration
// or DOCTYPE in front, and a declaration is only legal at the very start of a document.
std::string in_return(const std::string& inner) {
  return "<zltapi><response><result>success</result></response><return>" + inner +
         "</return></zltapi>";
}

const TX::CStringT kPrefix("/zltapi/return/");

// In the parse functions, "&& (read = ..., true)" assigns the text only after a successful parse
// and then yields true. UndefinedEntity relies on this, since it checks that `read` is untouched
// after a refusal. A new kind must keep that order, and its body must place the text at the path
// its response reads.
const Kind kKinds[] = {
    {"message",
     [](const std::string& t) {
       return "<zltapi><response><reason>" + t + "</reason></response></zltapi>";
     },
     [](const std::string& d, std::string& read, std::string& e) {
       CXMLWapiMessage r;
       return parse_into(r, d, e) && (read = r.reason, true);
     }},
    {"login",
     [](const std::string& t) { return in_return("<user><userID>" + t + "</userID></user>"); },
     [](const std::string& d, std::string& read, std::string& e) {
       CXMLWapiLoginResponse r;
       return parse_into(r, d, e) && (read = r.userID, true);
     }},
    {"grant", [](const std::string& t) { return in_return("<username>" + t + "</username>"); },
     [](const std::string& d, std::string& read, std::string& e) {
       CGrantSessionResp r;
       return parse_into(r, d, e) && (read = r.username, true);
     }},
    {"string", [](const std::string& t) { return in_return("<url>" + t + "</url>"); },
     [](const std::string& d, std::string& read, std::string& e) {
       // This response takes the full path of one element, where the config and profile kinds take
       // the prefix of a whole block.
       return_str_resp r(TX::CStringT("/zltapi/return/url/"));
       return parse_into(r, d, e) && (read = r.value, true);
     }},
    {"strings", [](const std::string& t) { return in_return("<url>" + t + "</url>"); },
     [](const std::string& d, std::string& read, std::string& e) {
       simple_strings_resp r(std::vector<TX::CStringT>{"/zltapi/return/url/"});
       return parse_into(r, d, e) && (read = r[0], true);
     }},
    {"initial",
     [](const std::string& t) {
       return in_return("<user><displayName>" + t + "</displayName></user>");
     },
     [](const std::string& d, std::string& read, std::string& e) {
       CInitialConfigResp r(kPrefix);
       return parse_into(r, d, e) && (read = r.displayName, true);
     }},
    {"upgrade",
     [](const std::string& t) {
       return in_return("<clientUpgradeInfo><clientVersionNumber>" + t +
                        "</clientVersionNumber></clientUpgradeInfo>");
     },
     [](const std::string& d, std::string& read, std::string& e) {
       get_upgrade_info_resp r(kPrefix);
       return parse_into(r, d, e) && (read = r.clientVersionNumber, true);
     }},
    {"additional",
     [](const std::string& t) {
       return in_return("<user><homeGroupID>" + t + "</homeGroupID></user>");
     },
     [](const std::string& d, std::string& read, std::string& e) {
       CAdditionalConfigResp r(kPrefix);
       return parse_into(r, d, e) && (read = r.homeGroupID, true);
     }},
    {"profile",
     [](const std::string& t) {
       return in_return("<user><displayName>" + t + "</displayName></user>");
     },
     [](const std::string& d, std::string& read, std::string& e) {
       CUserProfileResp r(kPrefix);
       // The count is checked before index 0 is used. A parse that succeeds with no profile or
       // with two also returns false, so a failure here does not always come with a reader's
       // message.
       if (!parse_into(r, d, e) || r.profiles.size() != 1) return false;
       read = r.profiles[0].displayName;
       return true;
     }},
    {"minprofile",
     [](const std::string& t) {
       return in_return("<data><users><user><displayName>" + t +
                        "</displayName></user></users></data>");
     },
     [](const std::string& d, std::string& read, std::string& e) {
       CUserMinProfileResp r(kPrefix);
       if (!parse_into(r, d, e) || r.profiles.size() != 1) return false;
       read = r.profiles[0].displayName;
       return true;
     }},
    {"sites",
     [](const std::string& t) {
       // Written out in full because this body has no status block; the kind only needs the parse
       // to succeed and the URL to arrive.
       return "<zltapi><return><step><org><ext><ZLT><zltcenter><defaultUISiteURL>" + t +
              "</defaultUISiteURL></zltcenter></ZLT></ext></org></step></return></zltapi>";
     },
     [](const std::string& d, std::string& read, std::string& e) {
       CGetZltAccountsResp r;
       return parse_into(r, d, e) && (read = r.defaultUISiteURL, true);
     }},
};

// Points into kKinds and kEncodings, which live as long as the program, so cases are cheap to copy
// and own nothing.
struct Case {
  const Kind* kind;
  const Encoded* encoded;
  friend std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.kind->name << " in " << c.encoded->encoding;
  }
};

// Builds the cross product: 11 kinds times 8 encodings give 88 cases, and a new row in either
// table extends it without further edits.
std::vector<Case> every_kind_in_every_encoding() {
  std::vector<Case> cases;
  // Both loops must bind by reference, because the addresses of the elements are stored; the
  // address of a loop copy would dangle.
  for (const Kind& k : kKinds) {
    for (const Encoded& e : kEncodings) cases.push_back({&k, &e});
  }
  return cases;
}

// GoogleTest accepts only letters, digits and underscores here, so "message" with "windows-1252"
// becomes "message_windows_1252". Two encodings that differ only in punctuation would collide.
std::string test_name(const Case& c) {
  std::string name = std::string(c.kind->name) + "_" + c.encoded->encoding;
  for (char& ch : name) {
    // The cast keeps a negative char out of isalnum, where it would be undefined behaviour.
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

class EveryEncoding : public testing::TestWithParam<Case> {};

TEST_P(EveryEncoding, GivesTheTextAsUtf8) {
  const Case& c = GetParam();
  // The declaration names the encoding and the body carries the raw bytes, so the reader has to
  // convert them on the strength of that name.
  const std::string document = "<?xml version=\"1.0\" encoding=\"" +
                               std::string(c.encoded->encoding) + "\"?>\n" +
                               c.kind->body(c.encoded->bytes);
  std::string read, error;
  ASSERT_TRUE(c.kind->parse(document, read, error)) << error;
  EXPECT_EQ(read, c.encoded->utf8);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryEncoding, testing::ValuesIn(every_kind_in_every_encoding()),
                         [](const auto& info) { return test_name(info.param); });

class UndefinedEntity : public testing::TestWithParam<const Kind*> {};

// The subset is never read, so the entity it might declare is undefined: the answer is
// refused rather than read with the reference left out.
TEST_P(UndefinedEntity, BehindAnExternalSubsetIsRefused) {
  const Kind& kind = *GetParam();
  const std::string document = "<!DOCTYPE zltapi SYSTEM \"zltapi.dtd\">" + kind.body("a&e;b");
  // A marker value, so that a parse function which wrote to `read` despite the refusal would be
  // noticed.
  std::string read = "untouched", error;
  EXPECT_FALSE(kind.parse(document, read, error));
  // rfind with position 0 tests for a leading match. The column is left open because it varies
  // with the markup each kind puts before the reference.
  EXPECT_EQ(error.rfind("undefined entity (line 1, column ", 0), 0u) << error;
  EXPECT_EQ(read, "untouched");
}

std::vector<const Kind*> every_kind() {
  std::vector<const Kind*> kinds;
  for (const Kind& k : kKinds) kinds.push_back(&k);
  return kinds;
}

INSTANTIATE_TEST_SUITE_P(Kinds, UndefinedEntity, testing::ValuesIn(every_kind()),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
