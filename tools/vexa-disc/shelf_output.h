// What the shelf commands of vexa-disc share. `shelf search` runs in vexa-disc itself, with the
// shelf's store and search only, and starts as fast as grep; the commands that read discs and
// images (add, scan) and the others run in the helper (host_commands.h), which has the scanner
// and the libraries behind it.
#pragma once

#include "base/result.h"
#include "shelf/shelf_store.h"
#include "tools/vexa-disc/commands.h"

#include <memory>
#include <string>
#include <vector>

// The fields as one TAB-separated line on stdout, each as OutputText gives it.
void PrintShelfLine(const std::vector<std::string>& fields);

// The shelf's store, with a message on stderr when it cannot be opened or was rebuilt.
TResult<std::unique_ptr<TShelfStore>> OpenShelf();

// The usage line on stderr; returns 2.
int ShelfUsage();

// True unless args (those after "shelf") ask for a search.
bool ShelfRunsInHelper(const TArgs& args);

// vexa-disc shelf search TEXT: the hits as lines of program, disc, category and where it was
// found (shelf, archive, archive-only); 1 when there is none.
int CmdShelfSearch(const TArgs& args);
