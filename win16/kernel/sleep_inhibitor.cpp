// The logind inhibitor lock through sd-bus: one question on a connection of its own, the lock
// kept as the descriptor logind hands back (closing it gives the lock back).
#include "win16/kernel/sleep_inhibitor.h"

#include <fcntl.h>
#include <systemd/sd-bus.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>

#include "win16/kernel/wait.h"

namespace win16 {

namespace {

constexpr uint64_t kAnswerWaitUs = 250'000;

struct Inhibitor {
  sd_bus* bus = nullptr;
  sd_bus_slot* question = nullptr;
  bool answered = false;
  int lock = -1;     // the descriptor that holds the lock
  int watched = -1;  // the bus connection, while the wait watches it for a late answer
};

Inhibitor& I() {
  static Inhibitor inhibitor;
  return inhibitor;
}

uint64_t NowUs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1'000'000u + static_cast<uint64_t>(t.tv_nsec) / 1000u;
}

// The connection serves one question only: once it is answered (or given up) it goes.
void CloseBus(Inhibitor& i) {
  if (i.watched >= 0) {
    RemoveWaitSource(i.watched);
    i.watched = -1;
  }
  i.question = sd_bus_slot_unref(i.question);
  i.bus = sd_bus_close_unref(i.bus);
  i.answered = false;
}

int Answered(sd_bus_message* reply, void*, sd_bus_error*) {
  Inhibitor& i = I();
  i.answered = true;
  // An error (no logind, no permission) leaves the host as it is, unreported.
  if (sd_bus_message_is_method_error(reply, nullptr))
    return 0;
  int fd = -1;
  // The descriptor belongs to the message, which goes after this: the lock is a copy of it.
  if (sd_bus_message_read(reply, "h", &fd) >= 0 && fd >= 0)
    i.lock = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  return 0;
}

// Runs what the connection has to do; false when it failed (the connection then goes).
bool ProcessBus(Inhibitor& i) {
  for (;;) {
    int r = sd_bus_process(i.bus, nullptr);
    if (r < 0)
      return false;
    if (r == 0)
      return true;
  }
}

void BusReadable(void*) {
  Inhibitor& i = I();
  if (!i.bus)
    return;
  if (!ProcessBus(i) || i.answered)
    CloseBus(i);
}

}  // namespace

void TakeSleepInhibitor(const char* who, const char* why) {
  Inhibitor& i = I();
  if (i.lock >= 0 || i.bus)
    return;
  if (sd_bus_open_system(&i.bus) < 0) {
    i.bus = nullptr;
    return;
  }
  if (sd_bus_call_method_async(i.bus, &i.question, "org.freedesktop.login1",
                               "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                               "Inhibit", &Answered, nullptr, "ssss", "sleep:shutdown:idle", who,
                               why, "block") < 0) {
    CloseBus(i);
    return;
  }
  const uint64_t until = NowUs() + kAnswerWaitUs;
  while (!i.answered) {
    if (!ProcessBus(i)) {
      CloseBus(i);
      return;
    }
    if (i.answered)
      break;
    uint64_t now = NowUs();
    if (now >= until)
      break;
    if (sd_bus_wait(i.bus, until - now) < 0) {
      CloseBus(i);
      return;
    }
  }
  if (i.answered) {
    CloseBus(i);
    return;
  }
  // No answer yet: the thread's wait takes it when it comes.
  int fd = sd_bus_get_fd(i.bus);
  if (fd < 0 || !AddWaitSource(fd, &BusReadable, nullptr)) {
    CloseBus(i);
    return;
  }
  i.watched = fd;
}

void ReleaseSleepInhibitor() {
  Inhibitor& i = I();
  if (i.bus)
    CloseBus(i);
  if (i.lock >= 0) {
    close(i.lock);
    i.lock = -1;
  }
}

}  // namespace win16
