// Reading a disc's catalogue ("vexa.dat") and archive index ("snd.dll") from where the disc lies,
// without mounting anything: a folder, an ISO 9660 image (Joliet and Rock Ridge names too) read
// in place through libarchive, or a UDF image read in place through libudfread. A UDF image that
// libudfread cannot read may still be mounted by a caller that can (the mount routine lives above
// this library), so the caller may hand a reader for it in. Images are recognised by content,
// never by name. Every file here is the user's and is read as untrusted input.
#pragma once

#include "base/result.h"

#include <sys/types.h>

#include <functional>
#include <string>

// Why a place holds no readable disc (the Code of a reader's error; its Message is the detail,
// such as the system's or libarchive's own words).
enum TShelfReason {
  kReasonNone = 0,
  kReasonUnreadable = 1,        // the file or folder cannot be read
  kReasonDamagedImage = 2,      // the image's filesystem cannot be read
  kReasonImageCut = 3,          // the image is shorter than its filesystem says
  kReasonDamagedCatalogue = 4,  // vexa.dat is there but is no catalogue
  kReasonUdfNotRead = 5,        // a UDF image that libudfread (and the caller's reader) cannot read
  kReasonNoCatalogue = 6,       // a filesystem image without vexa.dat: not a disc of ours
};

enum class TImageKind { None, Iso9660, Udf };

// The bytes a disc is known and searched by.
struct TDiscFiles {
  std::string Catalogue;  // vexa.dat
  std::string Archive;    // snd.dll, empty when the disc has none
  std::string Label;      // the volume label, or the folder's name (UTF-8)
};

// What the file at fd (size bytes) is, from its volume descriptors; label gets the ISO 9660
// volume label (trailing blanks removed) when given.
TImageKind SniffImage(int fd, off_t size, std::string* label = nullptr);

// The disc in a folder that holds vexa.dat (any letter case).
TResult<TDiscFiles> ReadFolderDisc(const std::string& dir);

// The disc in an ISO 9660 image: vexa.dat in its root, else in a folder right under the root,
// and snd.dll beside it.
TResult<TDiscFiles> ReadIsoImage(const std::string& path);

// The disc in a UDF image, found as in an ISO 9660 image (vexa.dat in any letter case), labelled
// with the volume identifier. kReasonUdfNotRead: libudfread cannot read this volume at all.
TResult<TDiscFiles> ReadUdfImage(const std::string& path);

// Reads the disc of a UDF image that ReadUdfImage could not read (by mounting it); given by a
// caller that can.
using TUdfReader = std::function<TResult<TDiscFiles>(const std::string& path)>;
