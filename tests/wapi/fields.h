// Field tables of the configuration responses, for the tests.
//
// A table names every public field of a response class in declaration order (bases first),
// so that a test can read any field by name, compare whole objects and check the layout.
// Names that exist twice are qualified ("ORG_BASE::viewContactPhoto").
#ifndef TESTS_WAPI_CONFIG_FIELDS_H_
#define TESTS_WAPI_CONFIG_FIELDS_H_

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "mevhelp/wapi/additional_config.h"
#include "mevhelp/wapi/initial_config.h"

namespace config_test {

using TextPairs = std::vector<std::pair<TX::CStringT, TX::CStringT>>;
using TextList = std::vector<TX::CStringT>;

template <class T>
struct Field {
  const char* name;
  std::variant<TX::CStringT T::*, int T::*, bool T::*, TextPairs T::*, TextList T::*> member;
};

template <class T>
using FieldTable = std::vector<Field<T>>;

const FieldTable<CInitialConfigResp>& initial_config_fields();
const FieldTable<get_upgrade_info_resp>& upgrade_info_fields();
const FieldTable<CAdditionalConfigResp>& additional_config_fields();

// A field's value as text: texts as they are (line breaks written as "\n"), numbers in
// decimal, pair lists as "[k|v;k|v]", text lists as "[a;b]".
std::string show(const TX::CStringT& text);
std::string show(int value);
std::string show(bool value);
std::string show(const TextPairs& pairs);
std::string show(const TextList& list);

template <class T>
std::string value_of(const T& object, const Field<T>& field) {
  return std::visit([&](auto member) { return show(object.*member); }, field.member);
}

template <class T>
const void* address_of(const T& object, const Field<T>& field) {
  return std::visit([&](auto member) -> const void* { return &(object.*member); }, field.member);
}

// Every field of `object`, name -> value.
template <class T>
std::map<std::string, std::string> dump(const T& object, const FieldTable<T>& table) {
  std::map<std::string, std::string> values;
  for (const Field<T>& field : table) values[field.name] = value_of(object, field);
  return values;
}

// The value of the field called `name`; fails the test when there is none.
template <class T>
std::string field(const T& object, const FieldTable<T>& table, const std::string& name) {
  for (const Field<T>& f : table) {
    if (name == f.name) return value_of(object, f);
  }
  ADD_FAILURE() << "no field " << name;
  return {};
}

// The lines "name=value" of a file under MEVHELP_TEST_DATA ("#" starts a comment line).
std::map<std::string, std::string> read_expected(const std::string& relative_path);
// The whole content of a file under MEVHELP_TEST_DATA.
std::string read_document(const std::string& relative_path);

}  // namespace config_test

#endif  // TESTS_WAPI_CONFIG_FIELDS_H_
