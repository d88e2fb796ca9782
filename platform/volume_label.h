// The volume label of the filesystem at a host path, found the ways Linux offers, in this order:
// QStorageInfo's name (udev's by-label links), the FS_IOC_GETFSLABEL ioctl, libblkid's LABEL of
// the mount's source device (a device the user may not read is skipped, no error), and last the
// mount point's own name (desktops name it after the label). A path that is not on a disc
// mount is a disc copied into a folder: its label is the folder's name. Labels are UTF-8.
#pragma once

#include "platform/mount_table.h"

#include <optional>
#include <string>

// The raw label of `root` over the given mount table; empty when root does not exist.
std::string ReadVolumeLabel(const std::string& root, const TMountTable& mounts);

// The LABEL libblkid finds in a block device or filesystem image; nothing when it cannot be
// read or holds no label.
std::optional<std::string> ProbeVolumeLabel(const std::string& deviceOrImage);
// The label the kernel reports for the filesystem holding an open-able path (FS_IOC_GETFSLABEL).
std::optional<std::string> KernelVolumeLabel(const std::string& path);
