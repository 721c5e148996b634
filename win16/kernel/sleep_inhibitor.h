// The host kept from sleeping and shutting down while a drive rewrites its firmware: a logind
// inhibitor lock asked for over the system D-Bus.
#pragma once

namespace win16 {

// Asks logind (org.freedesktop.login1.Manager.Inhibit: "sleep:shutdown:idle", mode "block") for
// the lock, naming `who` and `why`. The system bus is the one DBUS_SYSTEM_BUS_ADDRESS names, else
// the standard one. The answer is waited for a quarter of a second at most, so that the lock is
// normally held before the caller goes on and a bus that does not answer never holds the program
// up; an answer that comes later is taken from the thread's wait. Without a system bus, without
// logind on it, or without its permission, nothing changes and nothing is reported. Nothing when
// a lock is held or asked for already.
void TakeSleepInhibitor(const char* who, const char* why);

// Gives the lock back, or withdraws the question still unanswered. Nothing when there is none.
void ReleaseSleepInhibitor();

}  // namespace win16
