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

namespace crypto = mevhelp::crypto;

namespace {

// Bracket and missing-engine choice stay at their defaults because without_engine reads neither of
// them.
constexpr crypto::CallSite kCreateReqPrivatePair{"CreateReqPrivatePair",
                                                 "CreateReqPrivatePair return "};
// The missing-engine choice defaults to kQuiet, so an unknown id returns kCryptoNoEngine without a
// log line.
constexpr crypto::CallSite kSignCertificate{"SignCertificate", "SignCertificate return ",
                                            crypto::Bracket::kUse};
constexpr crypto::CallSite kVerifyCertificate{"VerifyCertificate", "VerifyCertificate return ",
                                              crypto::Bracket::kUse,
                                              crypto::MissingEngine::kFailure};
// With a null literal, an engine failure is logged as the assertion report on "ret == 0", and the
// code reaches only the caller.
constexpr crypto::CallSite kGetPubKey{"GetPubKey", nullptr, crypto::Bracket::kUse};

constexpr int kPubKeyCapacity = 1024;
constexpr int kDetailCapacity = 260;

// The bytes that an engine says it wrote into a buffer of `capacity`; a length outside
// 0..capacity is cut to that range, so a faulty engine never makes us read past the buffer.
std::string written_bytes(const char* buffer, int length, int capacity) {
  // With a capacity of 1024, a length of 2000 gives 1024 bytes and a length of -1 gives an empty
  // string. The length is passed explicitly, so NUL bytes inside the range are kept.
  return std::string(buffer, static_cast<std::size_t>(std::clamp(length, 0, capacity)));
}

int verify_certificate(int crypto_id, const std::string& certificate, const std::string& name) {
  // Both public overloads come through this call, so their log lines name this line and not the
  // overload that was used.
  return crypto::with_engine(crypto_id, kVerifyCertificate, [&](crypto::FoundEngine& engine) {
    const int code = engine.run(&IKrCrypto::VerifyCertificate, certificate.c_str(), name.c_str());
    return code == 0 ? crypto::Outcome::success() : crypto::Outcome::failure(code);
  });
}

}  // namespace

int CreateReqPrivatePair(const TX::CStringT& name, const std::string& text, std::string& request,
                         std::string& privateKey) {
  return crypto::without_engine(kCreateReqPrivatePair, [&] {
    crypto::EngineText request_out;
    crypto::EngineText key_out;
    const int code =
        ::CreateReqPrivatePair(name.c_str(), text.c_str(), request_out.ptr(), key_out.ptr());
    // A failure leaves both of the caller's strings as they were. After success each is replaced
    // only if its output was filled, so a null output keeps the old content although 0 is
    // returned.
    if (code != 0) return crypto::Outcome::failure(code);
    if (!request_out.is_null()) request = request_out.text();
    if (!key_out.is_null()) privateKey = key_out.text();
    return crypto::Outcome::success();
  });
}

int SignCertificate(int cryptoId, const std::string& request, std::string& certificate) {
  return crypto::with_engine(cryptoId, kSignCertificate, [&](crypto::FoundEngine& engine) {
    std::srand(static_cast<unsigned int>(get_tickcount()));
    const int serial = std::rand();
    crypto::EngineText out;
    // BeginUse and EndUse surround this call alone. The text is copied out after EndUse, which
    // works because the buffer belongs to `out` and is freed only when the step ends.
    const int code = engine.run(&IKrCrypto::SignCertificate, request.c_str(), serial, out.ptr());
    // Success without a certificate is reported too, with its code 0.
    if (code != 0 || out.is_null()) return crypto::Outcome::failure(code);
    certificate = out.text();
    return crypto::Outcome::success();
  });
}

int VerifyCertificate(int cryptoId, const std::string& certificate, const std::string& text) {
  return verify_certificate(cryptoId, certificate, text);
}

int VerifyCertificate(int cryptoId, const std::string& certificate, const TX::CStringT& text) {
  return verify_certificate(cryptoId, certificate, text.str());
}

int GetPubKey(int cryptoId, std::string& publicKey, std::string& detail) {
  return crypto::with_engine(cryptoId, kGetPubKey, [&](crypto::FoundEngine& engine) {
    char key_buffer[kPubKeyCapacity] = {};
    char detail_buffer[kDetailCapacity] = {};
    // Each length goes in as the capacity of its buffer and is read back as the number of bytes
    // written, so both must be set before the call.
    int key_length = kPubKeyCapacity;
    int detail_length = kDetailCapacity;
    const int code =
        engine.run(&IKrCrypto::GetPubKey, key_buffer, &key_length, detail_buffer, &detail_length);
    if (code != 0) return crypto::Outcome::failure(code);
    // The caller's strings are touched only past the code check, so a failed call leaves both
    // unchanged.
    publicKey = written_bytes(key_buffer, key_length, kPubKeyCapacity);
    detail = written_bytes(detail_buffer, detail_length, kDetailCapacity);
    return crypto::Outcome::success();
  });
}
