// Feeds arbitrary bytes to every web-API response class. The first byte picks the class
// (so each input exercises one class and the corpus spreads over all of them); the rest is
// the answer body. A new response class is one more line in kFactories.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "mevhelp/wapi/grant_session.h"
#include "mevhelp/wapi/login.h"
#include "mevhelp/wapi/message.h"
#include "mevhelp/wapi/string_responses.h"

namespace {

using Factory = std::unique_ptr<CXMLWapiMessage> (*)();

template <typename Response, typename... Args>
std::unique_ptr<CXMLWapiMessage> make(Args... args) {
  return std::make_unique<Response>(args...);
}

const Factory kFactories[] = {
    [] { return make<CXMLWapiMessage>(); },
    [] { return make<CXMLWapiLoginResponse>(); },
    [] { return make<CGrantSessionResp>(); },
    [] { return make<return_str_resp>(TX::CStringT("/zltapi/return/value/")); },
    [] {
      return make<simple_strings_resp>(std::vector<TX::CStringT>{
          "/zltapi/return/a/", "/zltapi/return/a/b/", "/zltapi/messageStrings/message/"});
    },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t pick = data[0] % (sizeof(kFactories) / sizeof(kFactories[0]));
  std::unique_ptr<CXMLWapiMessage> response = kFactories[pick]();
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  response->Parse(body);
  response->IsSuccess();
  // A copy must carry the values, whatever the parse left behind.
  CXMLWapiMessage copy(*response);
  if (copy.result != response->result || copy.exceptionID != response->exceptionID) {
    __builtin_trap();
  }
  return 0;
}
