// The engine's certificate operations: CreateReqPrivatePair, SignCertificate,
// VerifyCertificate and GetPubKey.
#include <krcrypto/krcrypto.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "crypto/engine_call.h"
#include "mevhelp/caltime.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"

namespace {

using mevhelp::crypto::Bracket;
using mevhelp::crypto::CallSite;
using mevhelp::crypto::EngineText;
using mevhelp::crypto::FoundEngine;
using mevhelp::crypto::MissingEngine;
using mevhelp::crypto::Outcome;
using mevhelp::crypto::with_engine;
using mevhelp::crypto::without_engine;

constexpr CallSite kCreateReqPrivatePair{"CreateReqPrivatePair", "CreateReqPrivatePair return "};
constexpr CallSite kSignCertificate{"SignCertificate", "SignCertificate return ", Bracket::kUse};
constexpr CallSite kVerifyCertificate{"VerifyCertificate", "VerifyCertificate return ",
                                      Bracket::kUse, MissingEngine::kFailure};
constexpr CallSite kGetPubKey{"GetPubKey", nullptr, Bracket::kUse};

constexpr int kPubKeyCapacity = 1024;
constexpr int kDetailCapacity = 260;

// The bytes that an engine says it wrote into a buffer of `capacity`; a length outside
// 0..capacity is cut to that range, so a faulty engine never makes us read past the buffer.
std::string written_bytes(const char* buffer, int length, int capacity) {
  return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, capacity)));
}

int verify_certificate(int crypto_id, const std::string& certificate, const std::string& name) {
  return with_engine(crypto_id, kVerifyCertificate, [&](FoundEngine& engine) {
    const int code = engine.run(&IKrCrypto::VerifyCertificate, certificate.c_str(), name.c_str());
    return code == 0 ? Outcome::success() : Outcome::failure(code);
  });
}

}  // namespace

int CreateReqPrivatePair(const TX::CStringT& name, const std::string& text, std::string& request,
                         std::string& privateKey) {
  return without_engine(kCreateReqPrivatePair, [&] {
    EngineText request_out;
    EngineText key_out;
    const int code =
        ::CreateReqPrivatePair(name.c_str(), text.c_str(), request_out.ptr(), key_out.ptr());
    if (code != 0) return Outcome::failure(code);
    if (!request_out.is_null()) request = request_out.text();
    if (!key_out.is_null()) privateKey = key_out.text();
    return Outcome::success();
  });
}

int SignCertificate(int cryptoId, const std::string& request, std::string& certificate) {
  return with_engine(cryptoId, kSignCertificate, [&](FoundEngine& engine) {
    std::srand(static_cast<unsigned int>(get_tickcount()));
    const int serial = std::rand();
    EngineText out;
    const int code = engine.run(&IKrCrypto::SignCertificate, request.c_str(), serial, out.ptr());
    // Success without a certificate is reported too, with its code 0.
    if (code != 0 || out.is_null()) return Outcome::failure(code);
    certificate = out.text();
    return Outcome::success();
  });
}

int VerifyCertificate(int cryptoId, const std::string& certificate, const std::string& text) {
  return verify_certificate(cryptoId, certificate, text);
}

int VerifyCertificate(int cryptoId, const std::string& certificate, const TX::CStringT& text) {
  return verify_certificate(cryptoId, certificate, text.str());
}

int GetPubKey(int cryptoId, std::string& publicKey, std::string& detail) {
  return with_engine(cryptoId, kGetPubKey, [&](FoundEngine& engine) {
    char key_buffer[kPubKeyCapacity] = {};
    char detail_buffer[kDetailCapacity] = {};
    int key_length = kPubKeyCapacity;
    int detail_length = kDetailCapacity;
    const int code =
        engine.run(&IKrCrypto::GetPubKey, key_buffer, &key_length, detail_buffer, &detail_length);
    if (code != 0) return Outcome::failure(code);
    publicKey = written_bytes(key_buffer, key_length, kPubKeyCapacity);
    detail = written_bytes(detail_buffer, detail_length, kDetailCapacity);
    return Outcome::success();
  });
}
