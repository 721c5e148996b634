// The request front end shared by the ASPI drivers: checks blocks, runs them on a worker thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "win16/drivers/common/aspi_backend.h"

namespace win16::drivers {

// Owns a backend and the worker thread that completes execute requests asynchronously, as the
// 16-bit driver did from its interrupt handler: data and statuses first, the request status last.
class AspiService {
 public:
  AspiService(std::unique_ptr<AspiBackend> backend, bool trace);
  ~AspiService();  // finishes the queued requests, then stops the worker
  AspiService(const AspiService&) = delete;
  AspiService& operator=(const AspiService&) = delete;

  WORD SupportInfo() const;
  WORD Send(void* srb);

  AspiBackend& Backend() { return *backend_; }

 private:
  struct Job {
    SrbExec* srb;
    ExecRequest request;
  };

  WORD HaInquiry(SrbHaInquiry& srb);
  WORD GetDevType(SrbGetDevType& srb);
  WORD SubmitExec(SrbExec& srb);
  WORD FailExec(SrbExec& srb, const ExecRequest& request, BYTE status);
  void Complete(SrbExec& srb, const ExecRequest& request, const ExecOutcome& outcome);
  bool InFlight(const SrbExec* srb) const;  // with mutex_ held
  void Run();

  std::unique_ptr<AspiBackend> backend_;
  bool trace_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::deque<Job> queue_;
  const SrbExec* running_ = nullptr;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace win16::drivers
