// The sample service's certificate authority: a self-signed CA certificate made at start,
// and an engine of the library's initialised with it that signs the requests clients send.
#ifndef MEVHELP_EXAMPLES_SIGNIN_CA_H_
#define MEVHELP_EXAMPLES_SIGNIN_CA_H_

#include <mutex>
#include <string>

namespace signin {

class CertificateAuthority {
 public:
  // The engine id under which the CA's engine is registered in this process.
  static constexpr int kEngineId = 900;

  // Makes the CA key and certificate and initialises the engine; false on failure.
  bool start();
  // The certificate (PEM) that the CA issues for a PEM request, or empty when it refuses.
  std::string sign(const std::string& request);
  // The CA certificate as PEM, and as the service hands it to clients: the Base64 of its
  // three-line form (header, body on one line, footer).
  const std::string& certificate() const { return certificate_; }
  std::string certificate_for_clients() const;

 private:
  std::mutex mutex_;
  std::string certificate_;
};

}  // namespace signin

#endif  // MEVHELP_EXAMPLES_SIGNIN_CA_H_
