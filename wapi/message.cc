#include "mevhelp/wapi/message.h"

#include <algorithm>
#include <string_view>

#include "utils/text/ascii_case.h"

namespace {

constexpr std::string_view kCascadingMarker = "cascading exception id = ";
constexpr std::string_view kSiteMarker = "siteUrl = ";
// What may stand between a value and the marker that follows it in the same message.
constexpr std::string_view kSeparators = " \t\r\n;,";

// The earliest marker at or after `from` in `text`, or npos.
std::size_t next_marker(std::string_view text, std::size_t from) {
  return std::min(text.find(kCascadingMarker, from), text.find(kSiteMarker, from));
}

// Fills `value` from the text after `marker` in `text`, unless `value` is already set or the
// marker is absent. One message may carry both markers: a value ends where the next marker
// begins, without the blanks and the ';' or ',' that separate the two.
void take_marked(const TX::CStringT& text, std::string_view marker, TX::CStringT& value) {
  if (!value.empty()) return;
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return;
  const std::size_t begin = at + marker.size();
  std::size_t end = next_marker(text, begin);
  if (end == std::string::npos) {
    end = text.size();
  } else {
    while (end > begin && kSeparators.find(text[end - 1]) != std::string_view::npos) --end;
  }
  value.assign(text, begin, end - begin);
}

}  // namespace

CXMLWapiMessage::CXMLWapiMessage() : XMLEV::CXMLHandler(nullptr) {
  AddTextSelecter("/zltapi/response/result/", &result);
  AddTextSelecter("/zltapi/response/exceptionID/", &exceptionID);
  AddTextSelecter("/zltapi/response/reason/", &reason);
  AddNodeListEventListener(kMessageListId, "/zltapi/messageStrings/message/");
  AddNodeListEventListener(kResponseListId, "/zltapi/response/");
  AddTextSelecter("/zltapi/messageStrings/message/", &message);
}

CXMLWapiMessage::CXMLWapiMessage(const CXMLWapiMessage& other) = default;
CXMLWapiMessage& CXMLWapiMessage::operator=(const CXMLWapiMessage& other) = default;
CXMLWapiMessage::~CXMLWapiMessage() = default;

int CXMLWapiMessage::IsSuccess() const {
  return !result.empty() && mevhelp::utils::equals_ignoring_case(result, "success") ? 1 : 0;
}

void CXMLWapiMessage::ClearErrorString() {
  message.clear();
  exceptionID.clear();
  reason.clear();
  result.clear();
}

void CXMLWapiMessage::OnEndNodeListEvent(unsigned int id) {
  if (id == kMessageListId) {
    take_marked(message, kCascadingMarker, cascadingExceptionID);
    take_marked(message, kSiteMarker, siteException);
    message.clear();
  } else if (id == kResponseListId) {
    if (!cascadingExceptionID.empty()) exceptionID = cascadingExceptionID;
  }
}
