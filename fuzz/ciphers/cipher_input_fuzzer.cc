// Feeds arbitrary text, as a peer or a stored file could send it, to every crypto function
// that takes Base64 from outside: the CryptoDataBase64 and AesCryptoData decryptions,
// Aes128Cbc decryption, RsaDecryptSessionKey and RsaVerify, over the real engine with a key.
// The first byte picks the function; the rest is the text. Whatever the text, the call must
// give a code and leave nothing out of bounds; a decryption that succeeds must give back
// what encrypting it again and decrypting that gives.
#include <krcrypto/krcrypto.h>
#include <mevhelp/ciphers.h>
#include <mevhelp/lumcrypto.h>
#include <mevhelp/session_keys.h>
#include <orblogger/orblogger.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int kId = 1;
const std::string kKey(32, 'k');
const std::string kIvText = "aWlpaWlpaWlpaWlpaWlpaQ==";  // sixteen 'i'

void no_log(void*, int, const char*, int, const char*, const char*) {}

bool set_up() {
  ORBLogger_setSink(no_log, nullptr);
  char* key = nullptr;
  if (CreateReqPrivatePair("fuzz", "", nullptr, &key) != 0) std::abort();
  const long rc = InitCrypto(kId, "fuzz", key, "", "");
  Free(key);
  if (rc != 0) std::abort();
  return true;
}

void check_round_trip(int rc, const std::string& plain,
                      int (*seal)(const std::string&, std::string&),
                      int (*open)(const std::string&, std::string&)) {
  if (rc != 0) return;
  std::string sealed, opened;
  if (seal(plain, sealed) != 0 || open(sealed, opened) != 0 || opened != plain) std::abort();
}

int gcm_seal(const std::string& in, std::string& out) {
  return CryptoDataBase64(kId, in, kKey, out, 1);
}
int gcm_open(const std::string& in, std::string& out) {
  return CryptoDataBase64(kId, in, kKey, out, 0);
}
int cbc_seal(const std::string& in, std::string& out) {
  return AesCryptoData(kId, in, kKey, kIvText, out, 1);
}
int cbc_open(const std::string& in, std::string& out) {
  return AesCryptoData(kId, in, kKey, kIvText, out, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = set_up();
  (void)ready;
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string out;
  switch (data[0] % 6) {
    case 0:
      check_round_trip(gcm_open(text, out), out, gcm_seal, gcm_open);
      break;
    case 1: {
      TX::CStringT tx_out;
      CryptoDataBase64(kId, TX::CStringT(text), kKey, tx_out, 0);
      break;
    }
    case 2:
      check_round_trip(cbc_open(text, out), out, cbc_seal, cbc_open);
      break;
    case 3:
      Aes128Cbc(text, "0123456789abcdef", "fedcba9876543210", out, 0);
      if (out.size() > 1023) std::abort();
      break;
    case 4:
      RsaDecryptSessionKey(kId, text, out);
      break;
    default:
      RsaVerify(kId, text, "", "", out);
      break;
  }
  return 0;
}
