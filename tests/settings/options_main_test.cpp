// The options command as the main window runs it: the dialog right after start, and the save
// after the dialog with its failure message once per save.
#include "browser/app/browser_state.h"
#include "browser/app/main_form.h"
#include "browser/settings/u_option.h"
#include "browser/ui/dialog_runner.h"
#include "browser/ui/ext_dial.h"
#include "platform/disc_label.h"
#include "tests/app/test_disc.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Before the form is created, XDG_CONFIG_HOME is pointed at a fresh directory whose PELTA.INI asks
// for multimedia, so FormCreate reads that file. An empty optional from FormCreate means success.
class OptionsFromMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("XDG_CONFIG_HOME", FConfig.path().toUtf8());
    QDir(FConfig.path()).mkpath("vexa");
    QFile file(FConfig.path() + "/vexa/PELTA.INI");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Glowne]\nInterfejsN=0\nKoniec=0\n");  // last choice: multimedia
    file.close();
    FForm = std::make_unique<TfrmMain>();
    ASSERT_FALSE(FForm->FormCreate(FDisc.Root()).has_value());
    FForm->show();
  }
  void TearDown() override {
    // The form is destroyed before the environment variable is removed.
    FForm.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }

  QTemporaryDir FConfig;
  TTestDisc FDisc;
  TScopedBrowserState FState;
  TScriptedDialogRunner FRunner;
  // The label provider returns the same label for any path it is asked about.
  TScopedLabelProvider FLabels{[](const std::string&) { return std::string("VEXA599"); }};
  std::unique_ptr<TfrmMain> FForm;
};

// Although the file says InterfejsN=0, the dialog shows the standard interface. After Cancel the
// file already holds InterfejsN=2.
TEST_F(OptionsFromMainWindow, RightAfterStartTheDialogShowsTheStandardInterface) {
  bool standard = false;
  FRunner.Push([&](QDialog& d) {
    standard = static_cast<TfrmOption&>(d).rdiOption1->isChecked();
    return kMrCancel;
  });
  FForm->btnOption->click();
  EXPECT_TRUE(standard);
  ASSERT_EQ(FRunner.Shown.size(), 1u);
  EXPECT_EQ(FRunner.Shown[0].ObjectName, "frmOption");
  EXPECT_TRUE(FForm->isVisible());
  QFile file(FConfig.path() + "/vexa/PELTA.INI");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("InterfejsN=2"));  // written after Cancel too
}

// XDG_CONFIG_HOME is now a regular file, so the configuration folder below it cannot be created.
// Each round shows the dialog and then exactly one failure message, so Shown grows to 2 and then
// 4, and the window stays open.
TEST_F(OptionsFromMainWindow, AFailingSaveShowsItsMessageOncePerSave) {
  FDisc.WriteFile("plik", "x");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(FDisc.Root() + "plik"));
  for (int round = 1; round <= 2; ++round) {
    FRunner.PushResult(kMrOk);
    FRunner.PushResult(kMrOk);  // the failure message
    // The slot is called directly, without a button click.
    FForm->btnOptionClick();
    ASSERT_EQ(FRunner.Shown.size(), 2u * round);
    EXPECT_TRUE(FRunner.Shown.back().Text.startsWith(
        QStringLiteral("Przeglądarka nie mogła utworzyć w katalogu konfiguracji ") +
        QString::fromStdString(FDisc.Root()) + "plik/vexa/ pliku PELTA.INI"));
  }
  EXPECT_EQ(FRunner.Unanswered, 0);
  EXPECT_TRUE(FForm->isVisible());
}

}  // namespace
