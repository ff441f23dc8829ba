/*
 * Looks up test servers in a map filled once from "name value" pairs: url() and tls_url() build on
 * port(), while file() takes the value as a path.
 */
#include "support/server_endpoints.h"

#include <cstdlib>
#include <fstream>

namespace testing_http {

const ServerEndpoints& ServerEndpoints::get() {
  static const ServerEndpoints endpoints = [] {
    ServerEndpoints e;
    const char* path = std::getenv("MEVHELP_TEST_SERVERS");
    if (path == nullptr) return e;
    std::ifstream in(path);
    // Pairs are split at whitespace, so neither part may hold a space; a repeated name keeps its
    // last value.
    std::string name, value;
    while (in >> name >> value) e.values_[name] = value;
    return e;
  }();
  return endpoints;
}

int ServerEndpoints::port(const std::string& name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0 : std::atoi(it->second.c_str());
}

std::string ServerEndpoints::url(const std::string& name, const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port(name)) + path;
}

std::string ServerEndpoints::tls_url(const std::string& name, const std::string& path) const {
  return "https://localhost:" + std::to_string(port(name)) + path;
}

std::string ServerEndpoints::file(const std::string& name) const {
  auto it = values_.find(name);
  if (it == values_.end()) return "";
#if defined(_WIN32)
  return "Z:" + it->second;  // Wine shows the build machine's root as drive Z:
#else
  return it->second;
#endif
}

}  // namespace testing_http
