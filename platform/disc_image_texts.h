// The Polish texts of opening a disc image: what the user is told when an image cannot be read,
// is no image, is damaged, holds no catalogue or cannot be mounted at all, the last with the
// commands that mount it by hand. Paths are shown as given.
#pragma once

#include <string>
#include <vector>

std::string ImageUnreadableMessage(const std::string& path, int errorNumber);
std::string ImageNotAnImageMessage(const std::string& path);
std::string ImageDamagedMessage(const std::string& path);
std::string ImageWithoutCatalogueMessage(const std::string& path);
// `reasons`: one line per way tried, "way: why it failed"; `label` names the directory the
// desktop mounts the image at.
std::string ImageNotMountedMessage(const std::string& path, const std::string& label,
                                   const std::vector<std::string>& reasons);

// A path quoted for a POSIX shell where it needs it, so a command shown to the user can be
// pasted as it is.
std::string ShellQuoted(const std::string& text);
