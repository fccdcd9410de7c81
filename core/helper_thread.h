#pragma once
// A thread kept ready for work that runs beside the caller's: started ahead
// of its first use, so that the use does not wait for a thread to be made.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace core {

class HelperThread {
 public:
  HelperThread();  // the thread starts and waits for a job
  ~HelperThread();
  HelperThread(const HelperThread&) = delete;
  HelperThread& operator=(const HelperThread&) = delete;

  // Runs `job` on the thread. A job given before the last one ended waits
  // for it.
  void Start(std::function<void()> job);
  // Returns once the last job given has ended.
  void Wait();

 private:
  void Serve();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::function<void()> job_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace core
