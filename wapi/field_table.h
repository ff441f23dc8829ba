// Field tables: the public data members of a record or response class, listed once, by name,
// so that everything that shows or compares whole objects (the mevhelp tool's JSON, the tests'
// field dumps) walks the same list instead of naming each member again.
//
// A table lists the members that its class itself declares, in declaration order; a
// response's Layout names the classes whose tables make up the whole object, bases first and
// the response itself last:
//
//   template <> struct Fields<ZltSite> {
//     static constexpr auto kTable = field_table("ZltSite", MEVHELP_FIELD(ZltSite, url), ...);
//   };
//   template <> struct Layout<CGetZltAccountsResp> {
//     using Parts = PartList<CXMLWapiMessage, CGetZltAccountsResp>;
//   };
//
//   for_each_field<ZltSite>([&](const auto& field) { show(field.name, site.*field.member); });
//
// The tables say nothing about where a parse finds a value: the paths differ between
// responses that share a record, so each parser keeps its own selector table.
#ifndef MEVHELP_WAPI_FIELD_TABLE_H_
#define MEVHELP_WAPI_FIELD_TABLE_H_

#include <tuple>
#include <type_traits>

namespace mevhelp::wapi {

// One public data member of `Owner`.
template <class Owner, class Member>
struct Field {
  using OwnerType = Owner;
  using MemberType = Member;

  const char* name = nullptr;
  Member Owner::*member;
  // For a sequence of text pairs: the names of the two texts of a pair.
  const char* first_name = nullptr;
  const char* second_name = nullptr;
};

// The field of `member` called `name`. `Owner` is deduced from the member pointer, so a
// member inherited from a base cannot slip into the derived class's table.
template <class Owner, class Member>
constexpr Field<Owner, Member> field(const char* name, Member Owner::*member,
                                     const char* first_name = nullptr,
                                     const char* second_name = nullptr) {
  return {name, member, first_name, second_name};
}

// Every public data member that `Owner` declares, in declaration order.
template <class Owner, class... Members>
struct FieldTable {
  const char* owner;  // the class name, as written in the source
  std::tuple<Field<Owner, Members>...> fields;
};

template <class Owner, class... Members>
constexpr FieldTable<Owner, Members...> field_table(const char* owner,
                                                    Field<Owner, Members>... fields) {
  return {owner, {fields...}};
}

// Specialised for each class that has a table: `static constexpr auto kTable = field_table(...)`.
template <class T>
struct Fields;

template <class T>
concept HasFields = requires {
  Fields<T>::kTable;
};

// The classes that make up a response, in base-class order, the response itself last.
template <class... Parts>
struct PartList {};

// Specialised for each response class: `using Parts = PartList<...>`.
template <class Response>
struct Layout;

// Calls `visit(field)` for each field of `T`, in order.
template <HasFields T, class Visit>
constexpr void for_each_field(Visit&& visit) {
  std::apply([&](const auto&... each) { (visit(each), ...); }, Fields<T>::kTable.fields);
}

namespace field_table_internal {

template <class Response, class Visit, class... Parts>
constexpr void visit_parts(Visit& visit, PartList<Parts...>) {
  static_assert((std::is_base_of_v<Parts, Response> && ...), "a part that is not a base");
  (visit(std::type_identity<Parts>{}), ...);
}

}  // namespace field_table_internal

// Calls `visit(std::type_identity<Part>{})` for each part of `Response`, in order.
template <class Response, class Visit>
constexpr void for_each_part(Visit&& visit) {
  field_table_internal::visit_parts<Response>(visit, typename Layout<Response>::Parts{});
}

}  // namespace mevhelp::wapi

// The field of member `name` of `Owner`, named as the member is.
#define MEVHELP_FIELD(Owner, name) ::mevhelp::wapi::field(#name, &Owner::name)
// The same for a sequence of text pairs whose two texts are called `first` and `second`.
#define MEVHELP_PAIRS(Owner, name, first, second) \
  ::mevhelp::wapi::field(#name, &Owner::name, first, second)

#endif  // MEVHELP_WAPI_FIELD_TABLE_H_
