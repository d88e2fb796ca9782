// The udisks2 way over D-Bus, against a stand-in service on a private bus that answers the same
// methods and mounts through FUSE underneath: the way alone (set-up read-only, mount, reuse,
// unmount, a busy filesystem left to clear itself), and the browser's whole path to it.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/ui/dialog_runner.h"
#include "platform/udisks_image_mounter.h"
#include "tests/platform/disc_image_fixture.h"
#include "tests/platform/udisks_standin.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

class UdisksWay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!FuseUnavailableReason().empty()) return;
    StandIn = new TUdisksStandIn();
    Images = new TTempTree();
    DemoImage = std::filesystem::canonical(Images->Root()).string() + "/vexa-2001.iso";
    // MadeImage keeps the error text, which is empty on success. SetUp asserts it, so each test
    // fails rather than the suite setup.
    MadeImage = MakeIsoImage(DemoDiscDir(), DemoImage, "VEXA_2001");
  }
  static void TearDownTestSuite() {
    delete StandIn;
    delete Images;
    StandIn = nullptr;
    Images = nullptr;
  }
  void SetUp() override {
    if (const std::string why = FuseUnavailableReason(); !why.empty()) GTEST_SKIP() << why;
    if (!StandIn->Failure().empty()) GTEST_SKIP() << "no udisks2 stand-in: " << StandIn->Failure();
    ASSERT_EQ(MadeImage, "");
    // The service is shared by every test in the suite and its call log keeps growing, so each
    // test remembers where its own calls begin.
    FCallsBefore = StandIn->Calls().size();
  }

  // The calls the stand-in answered in this test.
  std::vector<std::string> Calls() const {
    const std::vector<std::string> all = StandIn->Calls();
    // min keeps the start inside the log. With 7 calls logged before the test and 11 now, the last
    // 4 are returned; a shorter log gives an empty list.
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(FCallsBefore, all.size())), all.end()};
  }
  // Value() is taken without a check, which relies on the image having been made.
  static TDiscImage Demo() { return ProbeDiscImage(DemoImage).Value(); }

  static inline TUdisksStandIn* StandIn = nullptr;
  static inline TTempTree* Images = nullptr;
  static inline std::string DemoImage;
  static inline std::string MadeImage;
  size_t FCallsBefore = 0;
};

TEST_F(UdisksWay, SetsUpReadOnlyMountsFindsAndUnmounts) {
  TUdisksImageMounter udisks;
  // Before Mount, no mount of the image is found.
  EXPECT_FALSE(udisks.FindMounted(Demo()).has_value());
  const TResult<TImageMountPoint> mounted = udisks.Mount(Demo());
  ASSERT_TRUE(mounted) << mounted.Error().Message;
  EXPECT_EQ(mounted.Value().MountPoint, StandIn->MediaDir() + "VEXA_2001");
  EXPECT_TRUE(MountedAt(mounted.Value().MountPoint));

  // Found again as the system's own mount of this image.
  const auto found = udisks.FindMounted(Demo());
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->MountPoint, mounted.Value().MountPoint);

  udisks.Unmount(mounted.Value());
  EXPECT_FALSE(MountedAt(mounted.Value().MountPoint));
  // Each step is answered once: a read-only loop set-up, a mount, autoclear switched on, and an
  // unmount. There is no Delete call.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"LoopSetup read-only=True " + DemoImage, "Mount",
                                               "SetAutoclear True", "Unmount"}));
}

TEST_F(UdisksWay, AFilesystemStillInUseIsLeftToClearItself) {
  TUdisksImageMounter udisks;
  const TResult<TImageMountPoint> mounted = udisks.Mount(Demo());
  ASSERT_TRUE(mounted) << mounted.Error().Message;
  // The open descriptor keeps the filesystem busy until close.
  const int fd = open((mounted.Value().MountPoint + "/vexa.dat").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  udisks.Unmount(mounted.Value());  // refused as busy: nothing reported, nothing deleted
  EXPECT_TRUE(MountedAt(mounted.Value().MountPoint));
  const std::vector<std::string> calls = Calls();
  // The busy unmount deletes nothing; the loop device is left to autoclear, which was set exactly
  // once.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "Delete"), 0);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetAutoclear True"), 1);
  close(fd);
  // Once the descriptor is closed, a second Unmount succeeds.
  udisks.Unmount(mounted.Value());  // the desktop's eject, later
  EXPECT_FALSE(MountedAt(mounted.Value().MountPoint));
}

TEST_F(UdisksWay, TheBrowserOpensTheImageThroughUdisksAndUnmountsAtTheEnd) {
  QTemporaryDir config, runtime;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
  {
    TScopedBrowserState state;
    TScriptedDialogRunner runner;
    TfrmMain form;
    ASSERT_FALSE(form.FormCreate(DemoImage).has_value());
    EXPECT_TRUE(Browser().DiscImage.MountedHere());
    EXPECT_EQ(Browser().DriveRoot, StandIn->MediaDir() + "VEXA_2001/");
    EXPECT_EQ(Browser().AppDir, Browser().DriveRoot);
    EXPECT_EQ(Browser().DiscLabel, "[VEXA_2001]");
    EXPECT_GT(form.TreeKategorie->topLevelItemCount(), 0);
    form.FormDestroy();
    EXPECT_TRUE(runner.Shown.empty());
  }
  qunsetenv("XDG_CONFIG_HOME");
  qunsetenv("XDG_RUNTIME_DIR");
  // The first call recorded is the read-only loop set-up and the last is the unmount, so nothing
  // followed the browser's unmount.
  EXPECT_FALSE(MountedAt(StandIn->MediaDir() + "VEXA_2001"));
  const std::vector<std::string> calls = Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "LoopSetup read-only=True " + DemoImage);
  EXPECT_EQ(calls.back(), "Unmount");
}

}  // namespace
