// A FIFO in a test folder, for the readers that must never block on one (POSIX only).
//
//   testing_files::Fifo fifo(folder.file("alice.key"));
//   EXPECT_TRUE(fifo.returns_promptly([&] { ReadFromFile(fifo.path().c_str(), &data, &n); }));
#ifndef MEVHELP_TESTS_SUPPORT_FIFO_H_
#define MEVHELP_TESTS_SUPPORT_FIFO_H_

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace testing_files {

class Fifo {
 public:
  explicit Fifo(std::string path) : path_(std::move(path)) {
    EXPECT_EQ(::mkfifo(path_.c_str(), 0600), 0) << path_;
  }
  const std::string& path() const { return path_; }

  // Runs `call` and tells whether it returned within a few seconds. A call still waiting
  // then is set free (a writer opens and closes the FIFO, which ends a reader's wait in open
  // or read), so that a faulty reader fails the test instead of hanging it.
  bool returns_promptly(const std::function<void()>& call) const {
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
      const int writer = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (writer >= 0) ::close(writer);
    }
    return false;
  }

 private:
  std::string path_;
};

}  // namespace testing_files

#endif  // MEVHELP_TESTS_SUPPORT_FIFO_H_
