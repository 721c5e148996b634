// Injected failures of an emulated device: the Fault lines of virtual-bus.ini.
//
// One line per fault, in the device's section:
//
//   Fault=COMMAND TRIGGER EFFECT...
//
// COMMAND  TUR, INQUIRY, WRITEBUFFER or ANY (any command, unknown ones included).
// TRIGGER  nth=N    the Nth arrival of that command (1 = the first; retries count as arrivals);
//          piece=N  the Nth piece of a WRITE BUFFER download (1 = the piece at offset 0);
//          every    every arrival.
//          nth and piece fire once; every fires each time.
// EFFECT   status=HH  request status (hex), for example 02 (aborted) or E4;
//          host=HH    host adapter status, for example 11 (selection time-out); the request
//                     status becomes 04 unless status= is given;
//          target=HH  target status, for example 08 (BUSY) or 18 (RESERVATION CONFLICT);
//                     a nonzero one makes the request status 04 unless status= is given;
//          sense=KK[/AA[/QQ]]  CHECK CONDITION with sense byte 2 = KK (key and flag bits, hex),
//                     ASC AA and ASCQ QQ; target status 02 and request status 04 unless given;
//          busy=N     a run of N BUSY answers (target status 08), starting with this request;
//          ua=N       a run of N UNIT ATTENTION answers (sense 06/29/00).
//          busy and ua stand alone; the others combine.
//
// A request that a fault answers is not carried out: it moves no data and changes nothing in
// the drive. Runs answer every request to the device, whatever its command, until they end.
#pragma once

#include <optional>
#include <string>

#include "win16/types.h"

namespace win16::drivers {

enum class FaultCommand { Tur, Inquiry, WriteBuffer, Any };
enum class FaultTrigger { Nth, Piece, Every };

struct Fault {
  FaultCommand command = FaultCommand::Any;
  FaultTrigger trigger = FaultTrigger::Every;
  unsigned n = 0;
  std::optional<BYTE> status;
  std::optional<BYTE> host;
  std::optional<BYTE> target;
  bool hasSense = false;
  BYTE senseByte = 0;
  BYTE asc = 0;
  BYTE ascq = 0;
  unsigned busyRun = 0;
  unsigned uaRun = 0;
  bool fired = false;  // a once-only fault that has fired
};

// Parses the value of one Fault line; on failure `error` says why.
bool ParseFault(const std::string& value, Fault& out, std::string& error);

}  // namespace win16::drivers
