#include "curl_codes.h"

#include <windows.h>
#include <winhttp.h>

namespace mevhttp::detail {

std::uint32_t curl_code_of(unsigned long error, bool during_send) {
  switch (error) {
    case ERROR_WINHTTP_UNRECOGNIZED_SCHEME:
      return kUnsupportedProtocol;
    case ERROR_WINHTTP_INVALID_URL:
      return kMalformedUrl;
    case ERROR_WINHTTP_NAME_NOT_RESOLVED:
      return kCouldNotResolveHost;
    case ERROR_WINHTTP_CANNOT_CONNECT:
    case WSAECONNREFUSED:
      return kCouldNotConnect;
    // What WinHTTP says when a connection ends before any answer came (also, under Wine, for
    // some resets): libcurl's empty reply.
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE:
      return kGotNothing;
    case ERROR_WINHTTP_INVALID_HEADER:
    case ERROR_WINHTTP_HEADER_COUNT_EXCEEDED:
    case ERROR_WINHTTP_HEADER_SIZE_OVERFLOW:
      return kWeirdServerReply;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_WINHTTP_OUT_OF_HANDLES:
      return kOutOfMemory;
    case ERROR_WINHTTP_TIMEOUT:
    case WSAETIMEDOUT:
      return kTimedOut;
    case ERROR_WINHTTP_OPERATION_CANCELLED:
      return kAbortedByCallback;
    // Wine reports every refused certificate as a channel error rather than a secure failure.
    case ERROR_WINHTTP_SECURE_FAILURE:
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR:
    case ERROR_WINHTTP_SECURE_INVALID_CA:
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID:
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID:
    case ERROR_WINHTTP_SECURE_INVALID_CERT:
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED:
    case ERROR_WINHTTP_SECURE_CERT_REVOKED:
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE:
      return kPeerFailedVerification;
    case ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED:
    case ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY:
    case ERROR_WINHTTP_CLIENT_CERT_NO_ACCESS_PRIVATE_KEY:
      return kClientCertificate;
    case ERROR_WINHTTP_INTERNAL_ERROR:
    case ERROR_WINHTTP_NOT_INITIALIZED:
      return kFailedInit;
    default:  // resets, aborted connections and the rest of what a network can do
      return during_send ? kSendError : kRecvError;
  }
}

}  // namespace mevhttp::detail
