/*
 * Settles the scheme of a URL itself, then lets WinHttpCrackUrl split the rest and copies the
 * pieces into the Target.
 */
#include "target.h"

#include <windows.h>
#include <winhttp.h>

#include "ascii.h"
#include "curl_codes.h"
#include "wide_text.h"

namespace mevhttp::detail {

// *error holds kMalformedUrl even after success, so only the return value tells the outcome;
// *target is untouched on failure.
bool parse_target(std::string_view url, Target* target, std::uint32_t* error) {
  *error = kMalformedUrl;
  std::string full;
  const std::size_t scheme_end = url.find("://");
  if (scheme_end == std::string_view::npos) {
    full = "http://" + std::string(url);
  } else {
    const std::string_view scheme = url.substr(0, scheme_end);
    if (!equals_ignoring_case(scheme, "http") && !equals_ignoring_case(scheme, "https")) {
      *error = kUnsupportedProtocol;
      return false;
    }
    full = url;
  }
  const std::wstring wide = widen(full);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  // A length of -1 beside a null pointer asks for a pointer into `wide` rather than a copy. `wide`
  // must therefore outlive the assignments below, which pass lengths because the pieces are not
  // zero-terminated.
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  if (!WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts)) return false;
  if (parts.dwHostNameLength == 0) return false;
  target->secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  target->host.assign(parts.lpszHostName, parts.dwHostNameLength);
  target->port = parts.nPort;
  target->path.assign(parts.lpszUrlPath != nullptr ? parts.lpszUrlPath : L"",
                      parts.dwUrlPathLength);
  if (parts.lpszExtraInfo != nullptr)
    target->path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  // The fragment names a place in the answer; it is never sent.
  const std::size_t fragment = target->path.find(L'#');
  if (fragment != std::wstring::npos) target->path.resize(fragment);
  // Runs after the query is joined and the fragment cut: "" becomes "/", and "?q=1" becomes
  // "/?q=1".
  if (target->path.empty() || target->path[0] != L'/') target->path.insert(0, 1, L'/');
  return true;
}

}  // namespace mevhttp::detail
