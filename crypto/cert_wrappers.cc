// The engine's certificate operations: CreateReqPrivatePair, SignCertificate,
// VerifyCertificate and GetPubKey.
#include <krcrypto/krcrypto.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "crypto/engine_call.h"
#include "crypto/engine_registry.h"
#include "mevhelp/caltime.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"

namespace {

using mevhelp::crypto::call_bracketed;
using mevhelp::crypto::EngineText;
using mevhelp::crypto::EngineUse;
using mevhelp::crypto::find_engine;

constexpr int kPubKeyCapacity = 1024;
constexpr int kDetailCapacity = 260;

// The bytes that an engine says it wrote into a buffer of `capacity`; a length outside
// 0..capacity is cut to that range, so a faulty engine never makes us read past the buffer.
std::string written_bytes(const char* buffer, int length, int capacity) {
  return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, capacity)));
}

int verify_certificate(int crypto_id, const std::string& certificate, const std::string& name) {
  const int ret = call_bracketed(crypto_id, [&](IKrCrypto* engine) {
    return engine->VerifyCertificate(certificate.c_str(), name.c_str());
  });
  if (ret == 0) return 0;
  MEV_CRYPTO_RESULT("VerifyCertificate", "VerifyCertificate return ", ret);
  return ret;
}

}  // namespace

int CreateReqPrivatePair(const TX::CStringT& name, const std::string& text, std::string& request,
                         std::string& privateKey) {
  EngineText request_out;
  EngineText key_out;
  const int ret =
      ::CreateReqPrivatePair(name.c_str(), text.c_str(), request_out.ptr(), key_out.ptr());
  if (ret != 0) {
    MEV_CRYPTO_RESULT("CreateReqPrivatePair", "CreateReqPrivatePair return ", ret);
    return ret;
  }
  if (!request_out.is_null()) request = request_out.text();
  if (!key_out.is_null()) privateKey = key_out.text();
  return 0;
}

int SignCertificate(int cryptoId, const std::string& request, std::string& certificate) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) return kCryptoNoEngine;

  std::srand(static_cast<unsigned int>(get_tickcount()));
  const int serial = std::rand();

  EngineText out;
  int ret;
  {
    EngineUse use(pCrypto);
    ret = pCrypto->SignCertificate(request.c_str(), serial, out.ptr());
  }
  if (ret == 0 && !out.is_null()) {
    certificate = out.text();
    return 0;
  }
  MEV_CRYPTO_RESULT("SignCertificate", "SignCertificate return ", ret);
  return ret;
}

int VerifyCertificate(int cryptoId, const std::string& certificate, const std::string& text) {
  return verify_certificate(cryptoId, certificate, text);
}

int VerifyCertificate(int cryptoId, const std::string& certificate, const TX::CStringT& text) {
  return verify_certificate(cryptoId, certificate, text.str());
}

int GetPubKey(int cryptoId, std::string& publicKey, std::string& detail) {
  IKrCrypto* pCrypto = find_engine(cryptoId);
  if (pCrypto == nullptr) return kCryptoNoEngine;

  char key_buffer[kPubKeyCapacity] = {};
  char detail_buffer[kDetailCapacity] = {};
  int key_length = kPubKeyCapacity;
  int detail_length = kDetailCapacity;
  int ret;
  {
    EngineUse use(pCrypto);
    ret = pCrypto->GetPubKey(key_buffer, &key_length, detail_buffer, &detail_length);
  }
  if (ret != 0) {
    MEV_CRYPTO_ASSERT(ret == 0, "GetPubKey");
    return ret;
  }
  publicKey = written_bytes(key_buffer, key_length, kPubKeyCapacity);
  detail = written_bytes(detail_buffer, detail_length, kDetailCapacity);
  return 0;
}
