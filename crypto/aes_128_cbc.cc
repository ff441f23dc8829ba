// Aes128Cbc: krcrypto's AES-128-CBC on text, through a fixed 1024-byte buffer.
#include <krcrypto/krcrypto.h>

#include <cstring>

#include "mevhelp/ciphers.h"

namespace {
constexpr int kBufferSize = 1024;
constexpr int kMaxOutput = kBufferSize - 1;  // room for the terminating NUL
}  // namespace

int Aes128Cbc(const std::string& input, const std::string& key, const std::string& iv,
              std::string& result, int encrypt) {
  char buffer[kBufferSize] = {};
  int length = kMaxOutput;
  // The engine's decryption reads the Base64 text as lines: give it a terminated one.
  std::string text = input;
  if (encrypt == 0) text += "\n";

  const int ret =
      aes_128_cbc(text.c_str(), key.c_str(), iv.c_str(), buffer, &length, encrypt != 0 ? 1 : 0);
  if (ret != 0) return ret;
  // An engine that claims more than the buffer holds is refused rather than read past.
  if (length < 0 || length > kMaxOutput) return kCryptoBufferTooSmall;

  buffer[length] = '\0';
  // Encryption ends its one line of Base64 with "\n"; callers get the bare text.
  if (encrypt != 0 && length > 0 && buffer[length - 1] == '\n') buffer[length - 1] = '\0';
  result = buffer;
  return 0;
}
