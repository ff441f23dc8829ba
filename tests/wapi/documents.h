// The suite's documents (tests/data, found through MEVHELP_TEST_DATA) and small fragments
// wrapped into whole documents.
#ifndef TESTS_WAPI_DOCUMENTS_H_
#define TESTS_WAPI_DOCUMENTS_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace wapi_test {

// The whole content of tests/data/<relative_path> ("wapi/login_success.xml"); a file that
// cannot be read fails the test and gives "".
inline std::string read_document(const std::string& relative_path) {
  const char* root = std::getenv("MEVHELP_TEST_DATA");
  const std::string path = std::string(root ? root : "tests/data") + "/" + relative_path;
  std::ifstream file(path, std::ios::binary);
  if (!file) ADD_FAILURE() << "cannot open " << path;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

// The lines "name=value" of tests/data/<relative_path> ("#" starts a comment line).
inline std::map<std::string, std::string> read_expected(const std::string& relative_path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(read_document(relative_path));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::string::size_type eq = line.find('=');
    if (eq == std::string::npos) {
      ADD_FAILURE() << "bad line in " << relative_path << ": " << line;
      continue;
    }
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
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

}  // namespace wapi_test

#endif  // TESTS_WAPI_DOCUMENTS_H_
