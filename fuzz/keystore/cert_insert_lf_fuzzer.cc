// Re-wraps arbitrary texts with CertInsertLF and compares the result with a plain model built
// on std::getline, so any cut, lost or extra character shows up, as does any read beyond the
// input under AddressSanitizer.
#include <mevhelp/keystore.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

std::string model(const std::string& text) {
  if (text.size() <= 64) return text;
  std::istringstream in(text);
  std::string header, body, footer;
  std::getline(in, header);
  std::getline(in, body);
  std::getline(in, footer);
  std::string out = header + "\n";
  for (std::size_t pos = 0; pos + 1 < body.size(); pos += 64) out += body.substr(pos, 64) + "\n";
  return out + footer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (CertInsertLF(text) != model(text)) std::abort();
  return 0;
}
