// Reading the suite's documents and wrapping small fragments into whole documents.
#ifndef TESTS_WAPI_PROFILE_DOCUMENTS_H_
#define TESTS_WAPI_PROFILE_DOCUMENTS_H_

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace wapi_profile_test {

// The text of tests/data/wapi_profile/<name>, or "" when it cannot be read.
inline std::string read_document(const std::string& name) {
  const char* root = std::getenv("MEVHELP_TEST_DATA");
  std::ifstream in(std::string(root ? root : "tests/data") + "/wapi_profile/" + name,
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A document whose <return> element holds `inner`.
inline std::string in_return(const std::string& inner) {
  return "<?xml version=\"1.0\"?><zltapi><response><result>success</result></response><return>" +
         inner + "</return></zltapi>";
}

// An element, left out when `text` is null ("absent").
inline std::string element(const char* name, const char* text) {
  if (text == nullptr) return "";
  return std::string("<") + name + ">" + text + "</" + name + ">";
}

}  // namespace wapi_profile_test

#endif  // TESTS_WAPI_PROFILE_DOCUMENTS_H_
