// Damaged disc images for the tests: an ISO 9660 image whose directory records make a folder
// appear inside itself, as a badly mastered or deliberately crafted disc can.
#pragma once

#include <string>

// Points every record of a directory named `name` (in the primary tree and the Joliet tree) at
// the directory that holds it, so that the folder repeats its parent endlessly. Returns how many
// records were changed (0: no such directory, or the image could not be read or written).
int PatchDirectoryIntoLoop(const std::string& imagePath, const std::string& name);
