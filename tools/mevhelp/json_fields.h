// Helpers for the JSON writers of the response classes.
//
// Every writer follows one layout: a document holds "class" (the response class) and
// "IsSuccess", then one object per class or record that declares fields, keyed by that class
// or record's name, in base-class order; each object lists the fields its class declares, in
// declaration order. So a field that two bases share a name with (CTriPolicy::IMInt and
// POLICY_INFO::IMInt) keeps both values apart. Texts become JSON strings, ints numbers,
// one-byte flags (bool) true or false, sequences arrays and records objects.
#ifndef MEVHELP_TOOLS_MEVHELP_JSON_FIELDS_H_
#define MEVHELP_TOOLS_MEVHELP_JSON_FIELDS_H_

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "mevhelp/wapi/message.h"
#include <tx/cstring.h>

namespace mevhelp_tool {

using Json = nlohmann::ordered_json;

inline Json to_value(const TX::CStringT& text) { return Json(text.str()); }
inline Json to_value(int number) { return Json(number); }
inline Json to_value(bool flag) { return Json(flag); }
inline Json to_value(const std::vector<TX::CStringT>& texts) {
  Json list = Json::array();
  for (const TX::CStringT& text : texts) list.push_back(to_value(text));
  return list;
}

// A sequence of records, each written by `write`.
template <class T, class Write>
Json to_list(const std::vector<T>& items, Write write) {
  Json list = Json::array();
  for (const T& item : items) list.push_back(write(item));
  return list;
}

// A sequence of text pairs, each as an object with the two names given.
inline Json to_pairs(const std::vector<std::pair<TX::CStringT, TX::CStringT>>& pairs,
                     const char* first, const char* second) {
  return to_list(pairs, [&](const auto& pair) {
    Json item = Json::object();
    item[first] = to_value(pair.first);
    item[second] = to_value(pair.second);
    return item;
  });
}

// The start of every document: the class name, IsSuccess and the CXMLWapiMessage fields.
Json start_document(const char* class_name, const CXMLWapiMessage& message);

}  // namespace mevhelp_tool

// Writes field `name` of `record` into the JSON object `json` under the same name.
#define MEVHELP_PUT(json, record, name) (json)[#name] = ::mevhelp_tool::to_value((record).name)

#endif  // MEVHELP_TOOLS_MEVHELP_JSON_FIELDS_H_
