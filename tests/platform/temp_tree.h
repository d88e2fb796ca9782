// A temporary directory tree (under /tmp unless told otherwise) for the platform tests, removed with everything in it
// when the object goes. Files are made from text; nothing binary lives in the repository.
#pragma once

#include <string>

class TTempTree {
 public:
  // A new directory under `parent` (which must exist and be writable).
  explicit TTempTree(const std::string& parent = "/tmp");
  ~TTempTree();
  TTempTree(const TTempTree&) = delete;
  TTempTree& operator=(const TTempTree&) = delete;

  // The tree's root, with a trailing '/'.
  const std::string& Root() const { return FRoot; }
  // Root() + relative.
  std::string Path(const std::string& relative) const { return FRoot + relative; }
  // Makes a file (and its directories) holding `text`; returns its path.
  std::string File(const std::string& relative, const std::string& text = "x") const;
  // Makes a directory (and its parents); returns its path with a trailing '/'.
  std::string Dir(const std::string& relative) const;

 private:
  std::string FRoot;
};

std::string ReadFileText(const std::string& path);
// The mode bits of a path (07777), or -1 when it does not exist.
int ModeOf(const std::string& path);
