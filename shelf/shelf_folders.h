// The folders the user put on the shelf, in a small file of their own beside the database
// ("folders", one absolute UTF-8 path a line), so that a damaged database loses none of them.
#pragma once

#include "base/result.h"

#include <string>
#include <vector>

// The folders of dataDir's list; none when there is no list yet.
std::vector<std::string> LoadShelfFolders(const std::string& dataDir);
// Replaces the list whole (a temporary file renamed into place).
TStatus SaveShelfFolders(const std::string& dataDir, const std::vector<std::string>& folders);
// Adds folder (made absolute and normal) unless it is listed; true when it was added.
TResult<bool> AddShelfFolder(const std::string& dataDir, const std::string& folder);
// Removes folder; true when it was listed.
TResult<bool> RemoveShelfFolder(const std::string& dataDir, const std::string& folder);
// The absolute, normal form of a path the user gave (no trailing '/').
std::string NormalPath(const std::string& path);
