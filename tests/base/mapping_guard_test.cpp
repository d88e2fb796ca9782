// A mapped file that shrinks under its reader (or whose medium goes): the pages it lost read as
// zeros and the image says it is damaged, where the read would otherwise end the program with
// SIGBUS. A mapping nobody guards still ends it.
#include "base/file_image.h"
#include "base/file_descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <string>

#include "tests/scratch_dir.h"

namespace {

std::string WriteFileOf(const TScratchDir& scratch, const std::string& name, std::size_t size) {
  const std::string path = (scratch.Path() / name).string();
  std::ofstream(path, std::ios::binary) << std::string(size, 'x');
  return path;
}

TEST(MappingGuard, PagesLostUnderAMappingReadAsZerosAndTheImageIsDamaged) {
  TScratchDir scratch("guard");
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::string path = WriteFileOf(scratch, "snd.dll", 4 * page);
  const std::string other = WriteFileOf(scratch, "vexa.dat", 2 * page);
  TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  TResult<TFileImage> image = TFileImage::Map(fd.Get(), path, TFileImage::TPaging::OnDemand);
  TResult<TFileImage> whole = TFileImage::Read(other);
  ASSERT_TRUE(image.Ok() && whole.Ok());
  ASSERT_TRUE(image.Value().Mapped());
  EXPECT_FALSE(image.Value().Damaged());

  ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(page)), 0);
  const std::string_view bytes = image.Value().Bytes();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 'x'), static_cast<std::ptrdiff_t>(page));
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\0'), static_cast<std::ptrdiff_t>(3 * page));
  EXPECT_TRUE(image.Value().Damaged());
  // Another mapping is not touched by it, and the guard goes with its image.
  EXPECT_FALSE(whole.Value().Damaged());
  EXPECT_EQ(whole.Value().Bytes(), std::string(2 * page, 'x'));
  TFileImage moved = std::move(image).Value();
  EXPECT_TRUE(moved.Damaged());
}

TEST(MappingGuardDeathTest, AFaultOutsideGuardedMappingsStillEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TScratchDir scratch("guard");
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::string guarded = WriteFileOf(scratch, "a", page);
  const std::string path = WriteFileOf(scratch, "b", 2 * page);
  TResult<TFileImage> image = TFileImage::Read(guarded);  // installs the handler
  ASSERT_TRUE(image.Ok());
  EXPECT_EXIT(
      {
        TFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
        void* raw = mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE, fd.Get(), 0);
        if (raw == MAP_FAILED || truncate(path.c_str(), 0) != 0) std::_Exit(3);
        const volatile char* bytes = static_cast<const char*>(raw);
        std::_Exit(bytes[page] == 'x' ? 4 : 5);
      },
      // Killed by SIGBUS; under AddressSanitizer its own handler reports the fault and exits 1.
      [](int status) {
        return (WIFSIGNALED(status) && WTERMSIG(status) == SIGBUS) ||
               (WIFEXITED(status) && WEXITSTATUS(status) == 1);
      },
      "");
}

}  // namespace
