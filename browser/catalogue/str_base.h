// The disc's catalogue in memory: the records of the catalogue file "vexa.dat", its two tree
// layouts, which layout is on screen, and the two lists the main window and the
// current-disc search fill. One TCatalogue object holds all of it; the main window owns one, a
// test or vexa-disc creates its own.
//
// The file: a header of eleven 32-bit little-endian words (word 0 unused, then offset and size
// of sections 1 to 5) and five sections of TAB-separated lines ending with CR LF: categories of
// layout 1, programs of layout 1, categories of layout 2, programs of layout 2, the disc
// information line. All text is code page 1250 and is kept as bytes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/disc_files.h"
#include "base/result.h"

// The texts of the records below are views of the catalogue's own bytes, which the catalogue
// that parsed them keeps (a large catalogue is parsed without a copy of each text). A record
// filled by other code must view texts that outlive it.

// A category of the tree (a category line, 5 fields).
struct TPanelElement {
  int16_t Number = 0;           // kept; not used
  std::string_view ParentKey;   // Key of the parent category, or "root" (any letter case)
  std::string_view Key;
  std::string_view Caption;     // text of the tree node
  std::string_view Description; // shown when the category is opened
};

// A program (a program line, 17 fields). Paths are relative to the disc root, with '\'.
struct TListaElement {
  int16_t Number = 0;  // kept; not used
  std::string_view Name;
  std::string_view Description;
  std::string_view CategoryKey;
  std::string_view System;
  std::string_view Version;
  std::string_view Requirements;
  std::string_view DiskSize;
  std::string_view MagazineRef;
  std::string_view TargetDir;
  std::string_view CopyPath;  // ends with '\'; empty: cannot be copied
  std::string_view ExecPath;
  std::string_view InstallPath;
  std::string_view InfoPath;
  std::string_view ScreenshotPath;
  std::string_view ArchiveName;
  int16_t Tag = 0;  // kept; not used
};

// The disc information line; the window title is TitleFirst + " " + TitleSecond.
struct TDiscInfo {
  std::string LeadText;  // kept; not used
  std::string TitleFirst;
  std::string TitleSecond;
  std::string TrailText;  // kept; not used
};

class TCatalogue {
 public:
  // The layouts as parsed; each vector holds exactly its count of complete records.
  std::vector<TPanelElement> Layout1Categories, Layout2Categories;
  std::vector<TListaElement> Layout1Programs, Layout2Programs;
  int Layout1CategoryCount = 0, Layout1ProgramCount = 0;
  int Layout2CategoryCount = 0, Layout2ProgramCount = 0;

  // The layout on screen, as UseLayout chose it; valid indices are 0 .. count - 1. Nothing
  // changes a layout once parsed, so the layout's own records serve: a start-up on a large
  // catalogue makes no copy of them. Empty until a layout is chosen.
  const std::vector<TPanelElement>& Categories() const;
  const std::vector<TListaElement>& Programs() const;
  int CategoryCount = 0, ProgramCount = 0;

  TDiscInfo DiscInfo;

  // A copy of each program the main window's program list shows, at its line's index.
  std::vector<TListaElement> ShownPrograms;
  // The CategoryKey of each line of the current-disc results list, at that line's index.
  std::vector<std::string> FoundCategoryKeys;

  // Reads "vexa.dat" from appDir (a host directory, UTF-8; the file name is matched in any
  // letter case) into memory in one piece and closes it, parses all five sections and calls
  // UseLayout(layout). A missing or unreadable file gives an error naming the file and the
  // system's reason, with nothing parsed. Meant to be called once, on a fresh object.
  TStatus LoadCatalogue(const std::string& appDir, int layout);

  // Parses a whole catalogue file image (the part of LoadCatalogue after the read). A section
  // whose offset or size points outside the image reads as empty; the others load. There are
  // no capacity limits: every complete line becomes a record.
  void ParseCatalogue(std::string_view image, int layout);

  // LoadCatalogue for the browser's start-up: parses the disc information and only the layout
  // on screen, and keeps the file's bytes in memory (the file itself is closed), so that the
  // other layout is parsed by the UseLayout that first shows it. Until then its vectors and
  // counts stay empty.
  TStatus LoadShownLayout(const std::string& appDir, int layout);

  // Makes layout 1 or 2 the one on screen (Categories, Programs and their counts), parsing it
  // first when LoadShownLayout left it for later; any other number leaves everything as it is.
  // A parse that runs out of memory gives the error of a failed read ("path: Brak pamięci na
  // bufor danych."), and the layout is empty.
  TStatus UseLayout(int layout);

 private:
  // What the records' texts view: the file's bytes (read into memory, or a copy of bytes given
  // to ParseCatalogue), and the texts that a dropped byte split, joined. Shared by every copy of
  // the catalogue, so that views taken from one stay valid while any copy lives.
  struct TTexts {
    std::string Copy;
    std::deque<std::string> Joined;
    std::string Path;  // the file's, for errors; empty for bytes given to ParseCatalogue
    std::string_view Bytes() const;
  };

  void ParseLayout(int layout);
  void ParseDiscInfo();
  void ParseAll(std::shared_ptr<TTexts> texts, int layout);
  TStatus ParseWaitingLayout(int layout);
  void ClearLayout(int layout);
  // LoadCatalogue, or with shownLayoutOnly LoadShownLayout.
  TStatus Load(const std::string& appDir, int layout, bool shownLayoutOnly);

  int FLayout = 0;  // the layout on screen, 0 for none
  std::shared_ptr<TTexts> FTexts;
  // The layouts that LoadShownLayout left to be parsed when first shown.
  bool FLayoutWaits[2] = {false, false};
};
