// A fixture for session-layer tests against the fake HTTP component and the fake logger.
#ifndef MEVHELP_TESTS_HTTP_SESSION_FIXTURE_H_
#define MEVHELP_TESTS_HTTP_SESSION_FIXTURE_H_

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/fake_mevhttp.h"
#include "fakes/fake_orblogger.h"
#include "http/http_session_mgr.h"
#include "mevhelp/httputilx.h"

class SessionTest : public ::testing::Test {
 protected:
  struct Completion {
    long context;
    session_context* session;
  };

  void SetUp() override {
    get_http_session_mgr();  // subscribes to the fake while it still gives a client
    http().reset();
    log().reset();
    completions_.clear();
  }

  static fakes::FakeHttp& http() { return fakes::FakeHttp::instance(); }
  static fakes::OrbLog& log() { return fakes::OrbLog::instance(); }

  // A callback that records its calls and runs `also` inside.
  http_complete_proc_t recorder(std::function<void(session_context*)> also = {}) {
    return [this, also](long context, session_context* s) {
      completions_.push_back({context, s});
      if (also) also(s);
    };
  }

  session_context* post(const std::string& body, const char* headers = "",
                        http_complete_proc_t proc = {}, bool timeout = false) {
    if (!proc) proc = recorder();
    return invoke2("http://127.0.0.1:1/x", headers, body.data(), body.size(), 0, std::move(proc), 7,
                   HTTP_METHOD_POST, 0, timeout);
  }

  // Every message logged at orblogger level `orb_level` that contains `text`.
  std::vector<std::string> logged(int orb_level, const std::string& text) {
    std::vector<std::string> found;
    for (const fakes::OrbLine& l : log().lines_containing(text)) {
      if (l.orb_level == orb_level) found.push_back(l.message);
    }
    return found;
  }

  static std::string ptr(const void* p) {
    std::ostringstream out;
    out << p;
    return out.str();
  }

  std::vector<Completion> completions_;
};

#endif  // MEVHELP_TESTS_HTTP_SESSION_FIXTURE_H_
