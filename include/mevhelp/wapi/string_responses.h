// Responses that read texts at paths chosen by the caller.
//
// return_str_resp reads one path into value; simple_strings_resp reads several paths, entry
// i of values taking the text of path i. Paths are absolute and end in "/"
// ("/zltapi/return/" followed by the element wanted, e.g. "/zltapi/return/url/"). Both also
// read the status block (CXMLWapiMessage). A repeated element leaves its last occurrence's
// text; an absent one leaves an empty entry.
//
//   simple_strings_resp r({"/zltapi/return/jid/", "/zltapi/return/token/"});
//   if (r.Parse(body) && r.IsSuccess()) use(r[0], r[1]);
#ifndef MEVHELP_WAPI_STRING_RESPONSES_H_
#define MEVHELP_WAPI_STRING_RESPONSES_H_

#include <tx/cstring.h>

#include <vector>

#include "mevhelp/export.h"
#include "mevhelp/wapi/message.h"

class MEVHELP_API return_str_resp : public CXMLWapiMessage {
 public:
  // `path` is taken whole as the absolute path of the element to read.
  explicit return_str_resp(const TX::CStringT& path);
  return_str_resp(const return_str_resp& other);
  return_str_resp& operator=(const return_str_resp& other);
  ~return_str_resp() override;

  TX::CStringT value;
};

class MEVHELP_API simple_strings_resp : public CXMLWapiMessage {
 public:
  // Reads `count` NUL-terminated paths; each is copied, so the caller's strings need not
  // outlive the object. A count of 0 or less reads none. A null `paths`, or a null entry,
  // leaves the entries it stands for empty.
  simple_strings_resp(char** const paths, int count);
  explicit simple_strings_resp(const std::vector<TX::CStringT>& paths);
  // A copy carries the values only. Assignment keeps this object's own paths for the
  // entries both sequences have and reads nothing into entries that it adds.
  simple_strings_resp(const simple_strings_resp& other);
  simple_strings_resp& operator=(const simple_strings_resp& other);
  ~simple_strings_resp() override;

  // Entry i of values; i must be below the number of paths (not checked).
  const TX::CStringT& operator[](int i) const;

  std::vector<TX::CStringT> values;
};

#endif  // MEVHELP_WAPI_STRING_RESPONSES_H_
