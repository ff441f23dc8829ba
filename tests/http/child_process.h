// Runs a test's child program and gives back how it ended and what it wrote.
#ifndef MEVHELP_TESTS_HTTP_CHILD_PROCESS_H_
#define MEVHELP_TESTS_HTTP_CHILD_PROCESS_H_

#include <chrono>
#include <string>
#include <vector>

namespace testing_http {

struct ChildResult {
  int status = -1;     // the exit status; -1 when it could not start or was ended for hanging
  std::string output;  // its standard output and error, in one text
};

// Runs `program` with `arguments` (plain words: no spaces or quotes) and waits for it at most
// `limit`; a child still running then is killed, and its result says so.
ChildResult run_child(const std::string& program, const std::vector<std::string>& arguments,
                      std::chrono::seconds limit);

}  // namespace testing_http

#endif  // MEVHELP_TESTS_HTTP_CHILD_PROCESS_H_
