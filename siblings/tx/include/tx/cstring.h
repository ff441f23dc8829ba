// TX::CStringT: the narrow text string of the client's exported interfaces.
//
// A byte string with every operation of std::string, kept as a distinct type so that an
// interface can offer a std::string overload and a TX::CStringT overload side by side.
// It holds UTF-8 text or raw bytes, whichever the interface says.
//
//   TX::CStringT name("alice");
//   std::string copy = name;          // converts to std::string
//   TX::CStringT back(copy);          // and back
#ifndef TX_CSTRING_H_
#define TX_CSTRING_H_

#include <string>
#include <utility>

namespace TX {

class CStringT : public std::string {
 public:
  using std::string::string;
  CStringT() = default;
  CStringT(const std::string& s) : std::string(s) {}                 // NOLINT: implicit by design
  CStringT(std::string&& s) noexcept : std::string(std::move(s)) {}  // NOLINT
  CStringT& operator=(const std::string& s) {
    std::string::operator=(s);
    return *this;
  }
  CStringT& operator=(std::string&& s) noexcept {
    std::string::operator=(std::move(s));
    return *this;
  }
  using std::string::operator=;

  const std::string& str() const { return *this; }
  std::string& str() { return *this; }
};

}  // namespace TX

#endif  // TX_CSTRING_H_
