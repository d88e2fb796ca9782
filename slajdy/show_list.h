// What the slide show reads from its INI file before it starts: the window's colours, the delay
// between pictures and the pictures themselves. The file lies in the show's directory; it is read
// once and its keys looked up with the private-profile rules of the settings engine (integers
// decimal or "0x" hexadecimal, a missing key or a value that is no number giving the default).
// Picture names are relative to the show's directory, '\' separates components and names match
// in any letter case, as on a disc; an absolute name is joined to the directory all the same, so
// it is not found. ".." steps up to the parent folder, but no name reaches past the disc the show
// lies on: such a picture is skipped like a missing one.
#pragma once

#include "platform/mount_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Section "Global".
constexpr char kGlobalSection[] = "Global";
constexpr char kBkgColorKey[] = "BkgColor";
constexpr char kLnkColorKey[] = "LnkColor";
constexpr char kImgDelayKey[] = "ImgDelay";
constexpr char kImgCountKey[] = "ImgCount";
// Section "Imgs": keys "1" to ImgCount; a missing key reads as kMissingImage.
constexpr char kImgsSection[] = "Imgs";
constexpr char kMissingImage[] = "brak.ddd";

// The show holds at most this many pictures: the first ones found, in the order of their keys.
constexpr int kMaxImages = 100;
// Keys "1".."ImgCount" are read only up to this number: every key above it that a real file
// could list has long been past kMaxImages, and a mistyped count must not stall the start.
constexpr int32_t kMaxImgKeys = 100000;

struct TShowSettings {
  int32_t BkgColor = 0;          // Windows colour 0x00BBGGRR: black
  int32_t LnkColor = 0x00FF0000; // blue
  int32_t ImgDelay = 0;          // seconds; 0: only clicks advance
  std::vector<std::string> Images;  // host paths of the pictures found, in show order
};

// The INI file's name for a program file: its name with the extension replaced by ".ini".
std::string IniFileNameFor(const std::string& programFile);

// The folder that bounds what a show in dir may name: the mount point of a disc holding dir; else,
// for a disc copied into a folder, the nearest folder from dir upwards (on dir's filesystem) that
// holds the disc's catalogue; else dir itself. With a trailing '/'.
std::string ShowDiscRoot(const std::string& dir, const TMountTable& mounts);

// Reads the show from dir (a host directory ending with '/') on the disc whose root is root, and
// its INI file named iniName (matched in any letter case). Nothing when there is no such file.
std::optional<TShowSettings> ReadShow(const std::string& root, const std::string& dir,
                                      const std::string& iniName);
// The same on the disc ShowDiscRoot finds for dir.
std::optional<TShowSettings> ReadShow(const std::string& dir, const std::string& iniName);

// Why dir holds no show to start, as the user is told (Polish): the folder does not exist, or
// holds no INI file named iniName in any letter case. Nothing when the file is there (a file
// that lists no picture is a show with nothing to show, not an error).
std::optional<std::string> MissingShowMessage(const std::string& dir, const std::string& iniName);
