// Owners of libcurl's handles: each gives its handle back with the matching libcurl call.
//
// An easy handle that was added to a multi handle must be removed from it before its owner
// lets go, and a multi handle must outlive the easy handles that were added to it.
#ifndef MEVHTTP_SRC_CURL_HANDLES_H_
#define MEVHTTP_SRC_CURL_HANDLES_H_

#include <curl/curl.h>

#include <memory>

namespace mevhttp::detail {

struct EasyCleanup {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct MultiCleanup {
  void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
struct HeaderListFree {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using EasyHandle = std::unique_ptr<CURL, EasyCleanup>;
using MultiHandle = std::unique_ptr<CURLM, MultiCleanup>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListFree>;

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_CURL_HANDLES_H_
