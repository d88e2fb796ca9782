// vexa-disc zipinfo: lists an archive's entries as the browser's ZIP unit reads them.
#include <cstdio>
#include <memory>

#include "browser/zip/tsunzip.h"
#include "browser/zip/zip_names.h"
#include "tools/vexa-disc/commands.h"

int CmdZipinfo(const TArgs& args) {
  // Exactly one argument, and it must not look like an option. A lone "-" is taken as a name,
  // because the dash test needs more than one character.
  if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) {
    std::fputs("usage: vexa-disc zipinfo ARCHIVE\n", stderr);
    return 2;
  }
  auto zip = std::make_unique<TZipUnit>();
  const int32_t result = zip->OpenZip(args[0]);
  // The entry loop runs whatever this code is, so after a failed open the lines still show what
  // the unit holds.
  std::printf("open %d\n", result);
  std::printf("size %lld\n", static_cast<long long>(zip->GetZipSize()));
  for (const TZFItem& item : zip->ZipItems) {
    std::printf("%s\t%s\t%u\t%u\t%d\t%u\t%u\n",
                EntryNameToUtf8(item.Path + item.FileName, item.UnicodeName).c_str(),
                EntryNameToUtf8(item.Ext, item.UnicodeName).c_str(), item.CompressedSize,
                item.UncompressedSize, item.Encrypted ? 1 : 0, unsigned(item.FileDate),
                unsigned(item.FileTime));
  }
  // Sent to stderr so that stdout carries only the open, size and entry lines.
  if (result != 0) std::fprintf(stderr, "error %d: %s\n", zip->ZipError, zip->ZipErrorMsg.c_str());
  zip->CloseZip();
  return result == 0 ? 0 : 1;
}
