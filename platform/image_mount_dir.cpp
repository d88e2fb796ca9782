#include "platform/image_mount_dir.h"

#include "base/message_language.h"
#include "base/system_reason.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

// A label as one path component: '/' cannot stand in a name, and an empty label gets a name.
std::string LabelAsName(const std::string& label) {
  std::string name = label;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return name.empty() || name == "." || name == ".." ? std::string("VEXA-CD") : name;
}

}  // namespace

std::string DefaultImageMountBase() {
  // The runtime directory as the base directory rules define it: absolute, the user's own.
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == getuid()) {
    return std::string(runtime) + "/vexa-images";
  }
  return "/tmp/vexa-images-" + std::to_string(getuid());
}

std::string ImageMountDirPath(const std::string& base, const TDiscImage& image) {
  return base + "/" + std::to_string(image.Device) + "-" + std::to_string(image.Inode) + "/" +
         LabelAsName(image.Label);
}

TResult<std::string> MakeImageMountDir(const std::string& base, const TDiscImage& image) {
  const std::string mountPoint = ImageMountDirPath(base, image);
  std::error_code error;
  std::filesystem::create_directories(base, error);
  // The base may lie in the shared /tmp: it must be this user's own directory, not a link.
  struct stat st {};
  if (error || lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
    return TError{1, Said("katalog " + base + " nie jest prywatnym katalogiem użytkownika",
                         "the folder " + base + " is not the user's private folder")};
  }
  chmod(base.c_str(), 0700);
  std::filesystem::create_directories(mountPoint, error);
  if (error) {
    return TError{1, Said("nie można utworzyć katalogu ", "cannot create the folder ") +
                         mountPoint + " (" + SystemReason(error.value()) + ")"};
  }
  return mountPoint;
}

void RemoveImageMountDir(const std::string& mountPoint) {
  rmdir(mountPoint.c_str());
  rmdir(std::filesystem::path(mountPoint).parent_path().c_str());
}

std::string ImageHelperReason(const THelperResult& run) {
  if (!run.Started) return Said("nie można uruchomić programu", "the program cannot be started");
  std::string line = run.Output.substr(0, run.Output.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  if (!line.empty()) return line;
  return run.ExitCode < 0 ? Said("przerwany", "killed")
                          : Said("kod ", "exit status ") + std::to_string(run.ExitCode);
}
