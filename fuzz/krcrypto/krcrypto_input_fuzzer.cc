// The krcrypto engine on outside input: certificate, key and request texts from peers, and
// cipher texts that may have been tampered with. Every call must end with a code, never a
// crash, a hang or a read or write out of bounds; buffers handed out are released.
#include <krcrypto/krcrypto.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

IKrCrypto* engine() {
  static IKrCrypto* e = CreateCrypto();
  return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  const int length = static_cast<int>(size);
  IKrCrypto* e = engine();

  e->VerifyCertificate(text.c_str(), "alice");
  char* pem = nullptr;
  e->SignCertificate(text.c_str(), 1, &pem);
  Free(pem);

  unsigned char* out = nullptr;
  int out_length = 0;
  e->RsaEncryptSessionKey("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=", 44, text.c_str(), "",
                          &out, &out_length);
  Free(out);
  e->RsaEncryptSessionKey(text.c_str(), length, "", "", &out, &out_length);
  Free(out);

  static const unsigned char kKey[32] = {7};
  static const unsigned char kIv[16] = {3};
  e->CryptoData(data, length, kKey, 32, 0, &out, &out_length, 0);
  Free(out);
  e->AesCryptoData(data, length, kKey, 32, kIv, 0, &out, &out_length);
  Free(out);

  char plain[1024];
  int plain_length = 1023;
  aes_128_cbc(text.c_str(), "0123456789abcdef", "0123456789abcdef", plain, &plain_length, 0);

  IKrCrypto* scratch = CreateCrypto();
  const char* names[] = {"alice"};
  scratch->Init(names, 1, text.c_str(), nullptr, nullptr, 1);
  scratch->Init(names, 1, nullptr, text.c_str(), text.c_str(), 1);
  DeleteCrypto(scratch);
  return 0;
}
