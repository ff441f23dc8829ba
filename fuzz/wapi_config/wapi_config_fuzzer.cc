// Feeds arbitrary bytes to the configuration responses: every parse must end with a defined
// result, and a parsed response must copy cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "mevhelp/wapi/additional_config.h"
#include "mevhelp/wapi/initial_config.h"

namespace {

template <class Response>
void parse_and_copy(Response& response, std::string_view document) {
  response.Parse(document);
  Response copy(response);
  response = copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view document(reinterpret_cast<const char*>(data), size);
  {
    CInitialConfigResp response("/zltapi/return/");
    parse_and_copy(response, document);
  }
  {
    get_upgrade_info_resp response;
    parse_and_copy(response, document);
  }
  {
    CAdditionalConfigResp response("/zltapi/return/");
    parse_and_copy(response, document);
  }
  return 0;
}
