// TextPosition and ReadFailure: where in a document something was found, and why a
// document was not read.
#ifndef XMLEVENTS_SRC_TEXT_POSITION_H_
#define XMLEVENTS_SRC_TEXT_POSITION_H_

#include <string>

namespace XMLEV {

// Lines and columns count from 1; columns count characters. Line 0: nowhere in particular.
struct TextPosition {
  int line = 0;
  int column = 0;
};

// The wording is expat's ("mismatched tag", "no element found", ...) on every system.
struct ReadFailure {
  std::string message;
  TextPosition at;
};

}  // namespace XMLEV

#endif  // XMLEVENTS_SRC_TEXT_POSITION_H_
