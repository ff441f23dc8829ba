// The enrolment step: a key pair and a certificate request, the certificate from the
// service's authority, the key store saved and loaded again, an engine initialised from it,
// and a session key exchanged with a second user to encrypt a message.
#include "cert_folder.h"
#include "exchange.h"
#include "mevhelp/ciphers.h"
#include "mevhelp/keystore.h"
#include "mevhelp/lumcrypto.h"
#include "mevhelp/session_keys.h"
#include "walkthrough.h"

namespace signin {
namespace {

constexpr int kAliceEngine = 1;
constexpr int kBobEngine = 2;

struct Enrolled {
  std::string key;
  std::string certificate;
};

// Makes a key pair and request for `name`, and has the service's authority sign it.
bool enrol_user(Walk& walk, const std::string& name, Enrolled& out, StepResult& result) {
  std::string request;
  if (const int code = CreateReqPrivatePair(name.c_str(), name + "@example.test", request, out.key);
      code != 0) {
    result.lines.push_back(name + ": CreateReqPrivatePair failed with " + std::to_string(code));
    return false;
  }
  auto x = std::make_shared<Exchange>();
  x->parse = [&out](Exchange&, const std::string& body) { out.certificate = body; };
  if (!start_post(walk.ca_url(), request, x) || !wait_for({x}, std::chrono::seconds(15)) ||
      !x->ok() || out.certificate.empty()) {
    result.lines.push_back(name + ": the service's authority did not sign the request");
    return false;
  }
  result.lines.push_back(name + ": key pair made, certificate issued by the service (" +
                         std::to_string(out.certificate.size()) + " bytes of PEM)");
  return true;
}

}  // namespace

StepResult enrol(Walk& walk) {
  StepResult result("Enrolment, key store and a session key exchange");
  auto fail = [&result](std::string why) {
    result.ok = false;
    result.lines.push_back(std::move(why));
    return result;
  };

  if (walk.ca_certificate.empty()) return fail("the initial configuration held no CA certificate");
  Enrolled alice, bob;
  if (!enrol_user(walk, walk.user, alice, result) || !enrol_user(walk, "bob", bob, result)) {
    result.ok = false;
    return result;
  }

  // Save the store, and later, at the next start, load it and the CA certificate again: in
  // the walk-through's own folder, never the user's.
  std::string key, certificate, ca_key, ca_certificate;
  {
    const CertFolderScope folder(walk.app_data);
    if (!folder.isolated()) {
      return fail("the certificate folder could not be kept out of the user's folders (" +
                  folder.describe() + "): nothing saved");
    }
    result.lines.push_back("certificate folder " + folder.describe());
    if (SaveCaCert(walk.ca_certificate) != 1) return fail("SaveCaCert could not write ca.crt");
    if (SaveKeyStore(walk.user, "", alice.key, alice.certificate) != 1) {
      return fail("SaveKeyStore failed");
    }
    if (LoadKeyStore(walk.user, "", key, certificate) != 1) return fail("LoadKeyStore failed");
    LoadKeyStore("ca", "", ca_key, ca_certificate);  // a CA store has no key: only ca.crt is read
  }
  if (key != alice.key || certificate != alice.certificate) {
    return fail("the loaded key store differs from the saved one");
  }
  result.lines.push_back("key store saved and loaded again: " + walk.user + ".key, " + walk.user +
                         ".crt, ca.crt");
  if (const long code = InitCrypto(kAliceEngine, walk.user, key, certificate, ca_certificate);
      code != 0) {
    return fail("InitCrypto failed with " + std::to_string(code));
  }
  if (const int code = VerifyCertificate(kAliceEngine, certificate, std::string(walk.user));
      code != 0) {
    return fail("the certificate does not verify: " + std::to_string(code));
  }
  result.lines.push_back("engine initialised from the store; certificate verified against the CA");
  if (InitCrypto(kBobEngine, "bob", bob.key, bob.certificate, ca_certificate) != 0) {
    return fail("InitCrypto for bob failed");
  }

  // Alice makes a session key and wraps it for Bob's certificate; Bob unwraps it.
  std::string session_key, wrapped, unwrapped;
  if (CreateSessionKey(session_key) != 0) return fail("CreateSessionKey failed");
  if (const int code =
          RsaEncryptSessionKey(kAliceEngine, session_key, bob.certificate, "bob", wrapped);
      code != 0) {
    return fail("RsaEncryptSessionKey failed with " + std::to_string(code));
  }
  if (RsaDecryptSessionKey(kBobEngine, wrapped, unwrapped) != 0 || unwrapped != session_key) {
    return fail("Bob could not unwrap the session key");
  }
  result.lines.push_back(
      "session key (32 bytes) wrapped for bob: " + std::to_string(wrapped.size()) +
      " characters of Base64; bob unwrapped it");

  const std::string message = "Meeting moved to 15:00, same room.";
  std::string sealed, opened;
  if (CryptoDataBase64(kAliceEngine, message, session_key, sealed, 1) != 0 ||
      CryptoDataBase64(kBobEngine, sealed, unwrapped, opened, 0) != 0 || opened != message) {
    return fail("the message did not survive encryption with the session key");
  }
  result.lines.push_back("message encrypted by alice (" + std::to_string(sealed.size()) +
                         " characters of Base64), decrypted by bob: \"" + opened + "\"");
  return result;
}

}  // namespace signin
