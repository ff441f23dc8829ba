/*
 * Turns configuration values into single-line text and loads test documents and tables of expected
 * values in the same textual form. The pair and list forms are built from the scalar ones, so line
 * breaks are escaped inside them as well. Expected tables are read through the document loader,
 * and a missing file or malformed line is recorded as a test failure while the function still
 * returns what it has.
 */
#include "wapi/fields.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace config_test {

std::string show(const TX::CStringT& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string show(int value) { return std::to_string(value); }

std::string show(bool value) { return value ? "1" : "0"; }

std::string show(const TextPairs& pairs) {
  std::string out = "[";
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (i > 0) out += ";";
    out += show(pairs[i].first) + "|" + show(pairs[i].second);
  }
  return out + "]";
}

std::string show(const TextList& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (i > 0) out += ";";
    out += show(list[i]);
  }
  return out + "]";
}

std::string read_document(const std::string& relative_path) {
  const char* root = std::getenv("MEVHELP_TEST_DATA");
  const std::string path = std::string(root ? root : "tests/data") + "/" + relative_path;
  std::ifstream file(path, std::ios::binary);
  if (!file) ADD_FAILURE() << "cannot open " << path;
  std::ostringstream content;
  content << file.rdbuf();
  return content.str();
}

std::map<std::string, std::string> read_expected(const std::string& relative_path) {
  std::map<std::string, std::string> values;
  std::istringstream lines(read_document(relative_path));
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::string::size_type eq = line.find('=');
    if (eq == std::string::npos) {
      ADD_FAILURE() << "bad line in " << relative_path << ": " << line;
      continue;
    }
    // Splits at the first '=', so "a=b=c" stores "b=c" under "a"; a repeated name keeps its last
    // value.
    values[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return values;
}

}  // namespace config_test
