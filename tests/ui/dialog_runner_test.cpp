/*
 * The scripted runner answers RunModal from a queue, where each entry is either a fixed result or
 * a function given the dialog. Once the queue is empty it answers 2 and counts that in Unanswered.
 * Each dialog is recorded, with its object name, title and messageText property, before its answer
 * runs.
 */
#include "browser/ui/dialog_runner.h"

#include <QDialog>
#include <QVariant>
#include <gtest/gtest.h>

TEST(DialogRunner, ScriptAnswersInOrderAndRecordsWhatWasShown) {
  TScriptedDialogRunner runner;
  runner.PushResult(6);
  runner.Push([](QDialog& d) {
    d.setWindowTitle("changed by the answer");
    return 1;
  });

  QDialog first;
  first.setObjectName("first");
  first.setWindowTitle("Potwierdź");
  first.setProperty("messageText", QStringLiteral("Czy zakończyć?"));
  QDialog second;
  QDialog third;

  EXPECT_EQ(RunModal(first), 6);
  EXPECT_EQ(RunModal(second), 1);
  EXPECT_EQ(RunModal(third), 2);  // nothing left in the script: Cancel

  ASSERT_EQ(runner.Shown.size(), 3u);
  EXPECT_EQ(runner.Shown[0].ObjectName, "first");
  EXPECT_EQ(runner.Shown[0].Caption, "Potwierdź");
  EXPECT_EQ(runner.Shown[0].Text, "Czy zakończyć?");
  EXPECT_EQ(runner.Shown[1].Caption, "");  // recorded before the answer ran
  EXPECT_EQ(runner.Unanswered, 1);
}
