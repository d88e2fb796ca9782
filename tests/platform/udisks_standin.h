// The udisks2 stand-in (udisks_standin.py) on a private bus of its own (dbus-daemon), for the
// tests of the udisks2 way: started once, with DBUS_SYSTEM_BUS_ADDRESS pointing at its bus, so
// the code under test reaches it as the system's service; stopped (and everything it mounted
// unmounted) at the end.
#pragma once

#include "tests/platform/temp_tree.h"

#include <string>
#include <vector>

class TUdisksStandIn {
 public:
  TUdisksStandIn();
  ~TUdisksStandIn();
  TUdisksStandIn(const TUdisksStandIn&) = delete;
  TUdisksStandIn& operator=(const TUdisksStandIn&) = delete;

  // Empty when the service answers on the bus, else why it could not be started.
  const std::string& Failure() const { return FFailure; }
  // Where the stand-in mounts (MEDIA/LABEL), with a trailing '/'.
  std::string MediaDir() const { return FDir.Path("media/"); }
  // The calls it has answered so far, one line each ("LoopSetup read-only=True PATH", "Mount").
  std::vector<std::string> Calls() const;

 private:
  TTempTree FDir;
  int FBusPid = -1;
  int FServicePid = -1;
  std::string FFailure;
};
