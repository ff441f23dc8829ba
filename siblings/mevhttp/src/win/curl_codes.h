// The error codes callers see, named as libcurl names them, so that a caller reads the same
// code for the same failure on every system; and the translation of WinHTTP's errors to them.
#ifndef MEVHTTP_SRC_WIN_CURL_CODES_H_
#define MEVHTTP_SRC_WIN_CURL_CODES_H_

#include <cstdint>

namespace mevhttp::detail {

enum CurlCode : std::uint32_t {
  kUnsupportedProtocol = 1,
  kFailedInit = 2,
  kMalformedUrl = 3,
  kCouldNotResolveHost = 6,
  kCouldNotConnect = 7,
  kWeirdServerReply = 8,
  kGotNothing = 52,  // the peer ended the connection without an answer
  kWriteError = 23,  // the body is over the limit
  kOutOfMemory = 27,
  kTimedOut = 28,
  kAbortedByCallback = 42,  // ended by CloseRequest
  kSendError = 55,
  kRecvError = 56,  // reset, or the body cut short
  kClientCertificate = 58,
  kPeerFailedVerification = 60,
  kCaCertificateBadFile = 77,
};

// `error` is a WinHTTP or Winsock error code; `during_send` tells a failure while the request
// went out from one while the answer came in.
std::uint32_t curl_code_of(unsigned long error, bool during_send);

}  // namespace mevhttp::detail

#endif  // MEVHTTP_SRC_WIN_CURL_CODES_H_
