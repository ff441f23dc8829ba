// Reaching the HTTP component: its client object and its event subscription.
#ifndef MEVHELP_HTTP_CLIENT_ACCESS_H_
#define MEVHELP_HTTP_CLIENT_ACCESS_H_

#include <mevhttp/mevhttp.h>

#include <cstdint>

#include "http/com_ptr.h"

// The component's client object, asked for afresh; empty when the component gives none.
ComPtr<mevIHttpClient> get_http_client();

// Subscribes `sink` to the client's events of interface `iid`; the cookie goes to *cookie.
// 0x80070057 for a null client, 0x80004004 when the client refuses the factory id,
// 0x80004005 when it has no event container or event point; else the subscription's result.
mevHRESULT advise_sink(mevIHttpClient* client, mevIUnknown* sink, const mevGUID& iid,
                       std::uint32_t* cookie);

// Ends the subscription `cookie`, with the same results.
mevHRESULT unadvise_sink(mevIHttpClient* client, const mevGUID& iid, std::uint32_t cookie);

#endif  // MEVHELP_HTTP_CLIENT_ACCESS_H_
