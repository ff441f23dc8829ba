// The JSON document of a response object, written from the response's field tables
// (wapi/field_table.h).
//
// A document holds "class" (the response class) and "IsSuccess", then one object per class or
// record that declares fields, keyed by that class or record's name, in base-class order; each
// object lists the fields its class declares, in declaration order. So a field that two bases
// share a name with (CTriPolicy::IMInt and POLICY_INFO::IMInt) keeps both values apart. Texts
// become JSON strings, numbers numbers, one-byte flags (bool) true or false, sequences arrays,
// records objects and text pairs objects with the two names their field gives.
#ifndef MEVHELP_TOOLS_MEVHELP_JSON_DOCUMENT_H_
#define MEVHELP_TOOLS_MEVHELP_JSON_DOCUMENT_H_

#include <tx/cstring.h>

#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>
#include <vector>

#include "wapi/field_table.h"
#include "wapi/response_fields.h"

namespace mevhelp_tool {

using Json = nlohmann::ordered_json;

template <mevhelp::wapi::HasFields T>
Json to_object(const T& record);

// `value`, a member described by `field`, as JSON.
template <class Value, class Field>
Json to_value(const Value& value, const Field& field) {
  if constexpr (std::is_same_v<Value, TX::CStringT>) {
    return Json(value.str());
  } else if constexpr (std::is_arithmetic_v<Value>) {
    return Json(value);
  } else if constexpr (mevhelp::wapi::HasFields<Value>) {
    return to_object(value);
  } else {
    Json list = Json::array();
    for (const auto& item : value) {
      if constexpr (std::is_same_v<std::decay_t<decltype(item)>,
                                   std::pair<TX::CStringT, TX::CStringT>>) {
        Json pair = Json::object();
        pair[field.first_name] = to_value(item.first, field);
        pair[field.second_name] = to_value(item.second, field);
        list.push_back(std::move(pair));
      } else {
        list.push_back(to_value(item, field));
      }
    }
    return list;
  }
}

// The fields that `T` declares, as one object.
template <mevhelp::wapi::HasFields T>
Json to_object(const T& record) {
  Json object = Json::object();
  mevhelp::wapi::for_each_field<T>(
      [&](const auto& field) { object[field.name] = to_value(record.*field.member, field); });
  return object;
}

// The whole document of `response`.
template <class Response>
Json to_document(const Response& response) {
  Json document = Json::object();
  document["class"] = mevhelp::wapi::Fields<Response>::kTable.owner;
  document["IsSuccess"] = response.IsSuccess();
  mevhelp::wapi::for_each_part<Response>([&]<class Part>(std::type_identity<Part>) {
    document[mevhelp::wapi::Fields<Part>::kTable.owner] =
        to_object(static_cast<const Part&>(response));
  });
  return document;
}

}  // namespace mevhelp_tool

#endif  // MEVHELP_TOOLS_MEVHELP_JSON_DOCUMENT_H_
