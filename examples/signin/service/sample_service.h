// A sample of the client's web service, on 127.0.0.1 at an ephemeral port, for the sign-in
// walk-through and its tests. It answers like the real service: XML rooted at "/zltapi/".
//
//   POST /zltapi/wapi with a form body "cmd=execute&task=TASK&..." where TASK is
//     Login (username, password), GrantSessionTicket (xml), GetInitialConfig,
//     GetAdditionalConfig, GetUserProfiles, GetZltAccounts, GetServerTime;
//   POST /zltapi/ca/sign with a PEM certificate request as the body: the certificate that
//     the service's certificate authority issues for it (PEM), or 400.
//
// The service's clock runs `clock_skew` seconds off the machine's, so that a client sees a
// clock offset to measure.
#ifndef MEVHELP_EXAMPLES_SIGNIN_SAMPLE_SERVICE_H_
#define MEVHELP_EXAMPLES_SIGNIN_SAMPLE_SERVICE_H_

#include <functional>
#include <memory>
#include <string>

namespace signin {

struct ServiceOptions {
  std::string user = "alice";
  std::string password = "wonderland";
  long long clock_skew = -95;  // the service's clock minus the machine's, in seconds
  // The CA certificate that the initial configuration hands to clients (its caCert text).
  std::string ca_certificate;
  // Issues a certificate (PEM) for a PEM request; empty when it refuses.
  std::function<std::string(const std::string& request)> sign_request;
};

class SampleService {
 public:
  explicit SampleService(ServiceOptions options);
  ~SampleService();
  SampleService(const SampleService&) = delete;
  SampleService& operator=(const SampleService&) = delete;

  // Starts listening on 127.0.0.1; false when no port could be bound.
  bool start();
  void stop();
  // "http://127.0.0.1:PORT"
  std::string base_url() const;
  // The last GrantSessionTicket body that reached the service (to show what was sent).
  std::string last_grant_body() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The answer body the service gives for a task, as the tests of the tool see it too.
std::string answer_for_task(const std::string& task);

}  // namespace signin

#endif  // MEVHELP_EXAMPLES_SIGNIN_SAMPLE_SERVICE_H_
