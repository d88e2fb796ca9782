// A request, made while the browser runs, to start it anew on another disc at a program once it
// has ended (the browser keeps to one running copy, so the new one can only start after it).
#pragma once

#include <optional>
#include <string>

struct TReopenRequest {
  std::string Place;    // the disc: a folder, an image or a mount point
  std::string Program;  // the program to select (UTF-8), may be empty
};

void RequestReopen(TReopenRequest request);
// The request made, if any, which is then gone.
std::optional<TReopenRequest> TakeReopenRequest();
