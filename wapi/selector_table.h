// Selector tables: the paths a response reads, each into one of its text members or as a node
// list, registered in table order.
//
//   const Selector<CInitialConfigResp> kSelectors[] = {
//       {"org/orgID/", &CInitialConfigResp::orgID},  // a text selector
//       {"", nullptr, kConfigList},                   // a node list on the prefix itself
//   };
//   register_selectors(*this, prefix, kSelectors);
//
// Paths are relative to the prefix that the response was given. A record's member can be read
// from different paths by different responses (and a member from several paths, or none), so
// each response keeps its own table beside its parser; the field tables (field_table.h) only
// say which members exist.
#ifndef MEVHELP_WAPI_SELECTOR_TABLE_H_
#define MEVHELP_WAPI_SELECTOR_TABLE_H_

#include <tx/cstring.h>

namespace mevhelp::wapi {

template <class Response>
struct Selector {
  const char* path = nullptr;      // relative to the prefix
  TX::CStringT Response::*target;  // the text member, or null for a node list
  unsigned int list_id = 0;        // the node list's id when target is null
};

// Registers every entry of `table`, in order, with `prefix` joined before each path.
template <class Response, class Table>
void register_selectors(Response& response, const TX::CStringT& prefix, const Table& table) {
  for (const Selector<Response>& s : table) {
    if (s.target != nullptr) {
      response.AddTextSelecter(prefix + s.path, &(response.*s.target));
    } else {
      response.AddNodeListEventListener(s.list_id, prefix + s.path);
    }
  }
}

}  // namespace mevhelp::wapi

#endif  // MEVHELP_WAPI_SELECTOR_TABLE_H_
