// The sample web service as a child process of the walk-through: the program signin_service
// of the same build ("../service/signin_service" from this program's folder), which answers on
// 127.0.0.1 until its input ends. The service is a Linux program: on Windows start() fails and
// says to name a running one with --server.
#ifndef MEVHELP_EXAMPLES_SIGNIN_LOCAL_SERVICE_H_
#define MEVHELP_EXAMPLES_SIGNIN_LOCAL_SERVICE_H_

#include <string>

namespace signin {

class LocalService {
 public:
  LocalService() = default;
  ~LocalService() { stop(); }
  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;

  // Starts the service and waits for its URL; false with the reason in `why` when it failed.
  bool start(std::string& why);
  // Ends the service (it sees its input close) and waits for it; nothing when none runs. The
  // service ends as well when this program ends in any other way, since its input closes.
  void stop();
  // "http://127.0.0.1:PORT" once started.
  const std::string& base_url() const { return base_url_; }

 private:
  int pid_ = -1;
  int input_ = -1;  // the write end of the service's standard input
  std::string base_url_;
};

}  // namespace signin

#endif  // MEVHELP_EXAMPLES_SIGNIN_LOCAL_SERVICE_H_
