// Every field of a response as the tests see it: one flat table per response class, built from
// the field tables that the library keeps (wapi/response_fields.h), so that a test can read
// any field by name, dump and compare whole objects and check the layout.
//
// Fields come in declaration order, bases first. A name that two parts of a response declare
// is qualified with its class ("ORG_BASE::viewContactPhoto"), except in the response's own
// part, whose member hides the others ("viewContactPhoto").
#ifndef TESTS_WAPI_FIELDS_H_
#define TESTS_WAPI_FIELDS_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "wapi/response_fields.h"

namespace wapi_test {

using Fields = std::map<std::string, std::string>;

// A value as text: texts as they are (line breaks written as "\n"), numbers in decimal, flags
// 1 or 0, pairs "a|b", sequences "[x;y]", records "{name=value;...}".
inline std::string show(const TX::CStringT& text) {
  std::string out;
  for (char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}
inline std::string show(bool flag) { return flag ? "1" : "0"; }
inline std::string show(int number) { return std::to_string(number); }
template <class A, class B>
std::string show(const std::pair<A, B>& pair);
template <class T>
std::string show(const std::vector<T>& list);
template <mevhelp::wapi::HasFields T>
std::string show(const T& record);

template <class A, class B>
std::string show(const std::pair<A, B>& pair) {
  return show(pair.first) + "|" + show(pair.second);
}

template <class T>
std::string show(const std::vector<T>& list) {
  std::string out = "[";
  for (std::size_t i = 0; i < list.size(); ++i) out += (i > 0 ? ";" : "") + show(list[i]);
  return out + "]";
}

template <mevhelp::wapi::HasFields T>
std::string show(const T& record) {
  std::string out;
  mevhelp::wapi::for_each_field<T>([&](const auto& field) {
    out += (out.empty() ? "" : ";") + std::string(field.name) + "=" + show(record.*field.member);
  });
  return "{" + out + "}";
}

// One field of a `Response`.
template <class Response>
struct Field {
  std::string name;
  std::function<std::string(const Response&)> value;
  std::function<const void*(const Response&)> address;
  std::size_t size = 0;       // of the member's type
  std::size_t alignment = 0;  // of the member's type
  std::string initial;        // the value of a value-initialised member of that type
};

template <class Response>
using FieldTable = std::vector<Field<Response>>;

namespace fields_internal {

template <class Response>
FieldTable<Response> build() {
  FieldTable<Response> table;
  std::vector<std::pair<std::string, bool>> owners;  // declaring class, declared by Response
  mevhelp::wapi::for_each_part<Response>([&]<class Part>(std::type_identity<Part>) {
    mevhelp::wapi::for_each_field<Part>([&](const auto& declared) {
      using Member = typename std::decay_t<decltype(declared)>::MemberType;
      const auto member = declared.member;
      Field<Response> field;
      field.name = declared.name;
      field.value = [member](const Response& r) {
        return show(static_cast<const Part&>(r).*member);
      };
      field.address = [member](const Response& r) -> const void* {
        return &(static_cast<const Part&>(r).*member);
      };
      field.size = sizeof(Member);
      field.alignment = alignof(Member);
      field.initial = show(Member{});
      table.push_back(std::move(field));
      owners.emplace_back(mevhelp::wapi::Fields<Part>::kTable.owner,
                          std::is_same_v<Part, Response>);
    });
  });
  std::map<std::string, int> uses;
  for (const Field<Response>& field : table) ++uses[field.name];
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (uses[table[i].name] > 1 && !owners[i].second) {
      table[i].name = owners[i].first + "::" + table[i].name;
    }
  }
  return table;
}

}  // namespace fields_internal

// Every field of `Response`.
template <class Response>
const FieldTable<Response>& fields() {
  static const FieldTable<Response> table = fields_internal::build<Response>();
  return table;
}

// Every field of `object`, name -> value.
template <class Response>
Fields dump(const Response& object) {
  Fields values;
  for (const Field<Response>& field : fields<Response>()) values[field.name] = field.value(object);
  return values;
}

// The value of the field called `name`; fails the test when there is none.
template <class Response>
std::string field(const Response& object, const std::string& name) {
  for (const Field<Response>& f : fields<Response>()) {
    if (name == f.name) return f.value(object);
  }
  ADD_FAILURE() << "no field " << name;
  return {};
}

// Checks that `object` holds exactly the fields of `expected` (name -> value), naming each
// field that differs, lacks an expected value or is expected but does not exist.
template <class Response>
void expect_fields(const Response& object, const Fields& expected) {
  const Fields actual = dump(object);
  for (const auto& [name, value] : actual) {
    const auto it = expected.find(name);
    if (it == expected.end()) {
      ADD_FAILURE() << "the expected values lack " << name;
    } else {
      EXPECT_EQ(value, it->second) << name;
    }
  }
  for (const auto& [name, value] : expected) {
    EXPECT_TRUE(actual.count(name)) << "no field " << name;
  }
}

// Checks the fields named in `expected`; the others may hold anything.
template <class Response>
void expect_some_fields(const Response& object, const Fields& expected) {
  for (const auto& [name, value] : expected) EXPECT_EQ(field(object, name), value) << name;
}

// A row of a table of cases: a document fragment and the fields it must give.
struct FragmentCase {
  const char* name;
  std::string body;
  Fields expected;
  friend std::ostream& operator<<(std::ostream& os, const FragmentCase& c) { return os << c.name; }
};

// `filled` over `all` with every other field emptied.
inline Fields expect(const Fields& all, const Fields& filled) {
  Fields f = all;
  for (auto& [name, value] : f) value.clear();
  for (const auto& [name, value] : filled) {
    EXPECT_TRUE(f.count(name)) << "no field " << name;
    f[name] = value;
  }
  return f;
}

}  // namespace wapi_test

#endif  // TESTS_WAPI_FIELDS_H_
