// signin: the road of a typical client module, end to end, against the sample web service,
// which it starts on 127.0.0.1 as a child process (the Linux program signin_service), or
// against a service that is running already (--server URL; on Windows always).
//
//   signin [--server URL] [--verbose] [--keep FOLDER]
//
// It signs in, takes a session ticket, reads the configurations, profiles and sites, measures
// the server's clock offset, and enrols a key pair with the service's certificate authority.
// It prints a summary of each step and exits with 1 when a step failed (2 for bad options).
// Files are written only into a temporary folder, removed at the end (or into FOLDER): the
// key store's folder is pointed there for this process alone (cert_folder.h).
#include <orblogger/orblogger.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "local_service.h"
#include "walkthrough.h"

namespace {

struct Options {
  std::string server;
  bool verbose = false;
  std::string keep;
};

void print_line(void*, int level, const char* file, int line, const char* function,
                const char* message) {
  static const char* const kNames[] = {"", "", "error", "warning", "info", "debug"};
  const char* base = std::strrchr(file, '/');
  std::fprintf(stderr, "    | %-7s %s:%d %s: %s\n", level >= 2 && level <= 5 ? kNames[level] : "?",
               base != nullptr ? base + 1 : file, line, function, message);
}

void drop_line(void*, int, const char*, int, const char*, const char*) {}

int usage(const char* why) {
  std::fprintf(stderr, "signin: %s\nusage: signin [--server URL] [--verbose] [--keep FOLDER]\n",
               why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");  // the user's time format comes from the locale
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose") {
      options.verbose = true;
    } else if ((arg == "--server" || arg == "--keep") && i + 1 < argc) {
      (arg == "--server" ? options.server : options.keep) = argv[++i];
    } else if (arg == "--help" || arg == "-h") {
      std::printf("usage: signin [--server URL] [--verbose] [--keep FOLDER]\n");
      return 0;
    } else {
      return usage(("unknown option " + arg).c_str());
    }
  }
  ORBLogger_setSink(options.verbose ? &print_line : &drop_line, nullptr);

  signin::Walk walk;
  signin::LocalService service;
  if (options.server.empty()) {
    std::string why;
    if (!service.start(why)) {
      std::fprintf(stderr, "signin: %s\n", why.c_str());
      return 1;
    }
    walk.base_url = service.base_url();
  } else {
    walk.base_url = options.server;
  }
  // The key store's folder must be absolute (a relative one would not count as the user's
  // configuration folder, and the store would go to the real one); it is made here.
  std::error_code error;
  const std::filesystem::path temporary =
      std::filesystem::temp_directory_path(error) /
      ("mevhelp-signin-" + std::to_string(std::random_device{}()));
  walk.app_data = std::filesystem::absolute(
      options.keep.empty() ? temporary : std::filesystem::path(options.keep), error);
  std::filesystem::create_directories(walk.app_data, error);
  std::printf("signin: walking through a client module's sign-in against %s\n",
              walk.base_url.c_str());

  std::vector<signin::StepResult> results;
  using StepFn = signin::StepResult (*)(signin::Walk&);
  for (StepFn step : {&signin::fetch_server_time, &signin::sign_in, &signin::grant_session,
                      &signin::fetch_configuration, &signin::show_clock, &signin::enrol}) {
    results.push_back(step(walk));
    const signin::StepResult& r = results.back();
    std::printf("\n%d. %s: %s\n", static_cast<int>(results.size()), r.title.c_str(),
                r.ok ? "ok" : "FAILED");
    for (const std::string& line : r.lines) std::printf("   %s\n", line.c_str());
    if (!r.ok && results.size() <= 3) break;  // nothing after a failed sign-in can work
  }

  service.stop();
  if (options.keep.empty()) std::filesystem::remove_all(temporary, error);
  ORBLogger_setSink(nullptr, nullptr);

  int failed = 0;
  for (const auto& r : results) failed += r.ok ? 0 : 1;
  std::printf("\nsignin: %zu steps, %d failed\n", results.size(), failed);
  return failed == 0 && results.size() == 6 ? 0 : 1;
}
