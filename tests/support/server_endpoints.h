// Where the test servers of mevhelp_test_servers listen, as a test program reads them: the
// file named by the environment variable MEVHELP_TEST_SERVERS (see server_main.cc). Plain
// C++ only, so that Windows test programs use it as well.
#ifndef MEVHELP_TESTS_SUPPORT_SERVER_ENDPOINTS_H_
#define MEVHELP_TESTS_SUPPORT_SERVER_ENDPOINTS_H_

#include <map>
#include <string>

namespace testing_http {

class ServerEndpoints {
 public:
  // Reads the file once; ok() is false when there is none or it cannot be read.
  static const ServerEndpoints& get();

  bool ok() const { return !values_.empty(); }
  int port(const std::string& name) const;
  // "http://127.0.0.1:PORT" + path (the raw servers take any path).
  std::string url(const std::string& name, const std::string& path = "/") const;
  // "https://localhost:PORT" + path: the name the test certificates carry.
  std::string tls_url(const std::string& name, const std::string& path = "/") const;
  // A file the servers made, as this program opens it (on Windows through Wine's drive Z:).
  std::string file(const std::string& name) const;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace testing_http

#endif  // MEVHELP_TESTS_SUPPORT_SERVER_ENDPOINTS_H_
