// CXMLWapiMessage: the status block that every web-API XML response carries.
//
// Each response class derives from it. It reads "/zltapi/response/result/", "exceptionID/"
// and "reason/" into result, exceptionID and reason, and scans every
// "/zltapi/messageStrings/message/" for two markers:
//   "cascading exception id = <id>"  -> cascadingExceptionID
//   "siteUrl = <url>"                -> siteException
// The first message that carries a marker decides its value; the value is the text after the
// marker, up to the end of the message or to the other marker when one message carries both
// ("cascading exception id = 5; siteUrl = http://s" gives "5" and "http://s"; the blanks, ';'
// and ',' before the next marker are not part of the value). When the response element closes
// after such a message, exceptionID becomes the cascading id.
//
//   CXMLWapiMessage status;
//   if (status.Parse(body) && status.IsSuccess()) { ... }
//
// Subclasses register their own selectors in their constructors and, when they override
// OnEndNodeListEvent, call this class's version first.
#ifndef MEVHELP_WAPI_MESSAGE_H_
#define MEVHELP_WAPI_MESSAGE_H_

#include <tx/cstring.h>
#include <xmlevents/xmlhandler.h>

#include "mevhelp/export.h"

class MEVHELP_API CXMLWapiMessage : public XMLEV::CXMLHandler {
 public:
  // Node-list ids used by the base; subclasses use other ids.
  static constexpr unsigned int kMessageListId = 9998;
  static constexpr unsigned int kResponseListId = 9999;

  CXMLWapiMessage();
  // Copies carry the values only: see XMLEV::CXMLHandler.
  CXMLWapiMessage(const CXMLWapiMessage& other);
  CXMLWapiMessage& operator=(const CXMLWapiMessage& other);
  ~CXMLWapiMessage() override;

  const TX::CStringT& GetResult() const { return result; }
  const TX::CStringT& GetExceptionID() const { return exceptionID; }
  const TX::CStringT& GetReason() const { return reason; }
  const TX::CStringT& GetCascadingExceptionID() const { return cascadingExceptionID; }
  const TX::CStringT& GetSiteException() const { return siteException; }

  // 1 when result is "success" in any letter case, else 0; a blank before or after the
  // word makes it 0.
  int IsSuccess() const;
  // Empties message, exceptionID, reason and result; the marker values stay.
  void ClearErrorString();

  void OnEndNodeListEvent(unsigned int id) override;

  TX::CStringT result;
  TX::CStringT exceptionID;
  TX::CStringT reason;
  TX::CStringT cascadingExceptionID;
  TX::CStringT siteException;
  TX::CStringT message;  // the message being read; emptied after each one
};

#endif  // MEVHELP_WAPI_MESSAGE_H_
