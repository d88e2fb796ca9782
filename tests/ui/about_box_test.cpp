/*
 * Shows the about box with a callback that records the address it is asked to open. It checks the
 * title and the three texts against the shared constants, and checks that each text label is big
 * enough for its text and lies inside the box. It then clicks the address label, and finally the
 * default OK button, which closes the box with result 1.
 */
#include "browser/ui/about_box.h"
#include "browser/ui/about_texts.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(AboutBox, ControlsTextsAndTheMailLink) {
  std::string opened;
  TAboutBox box(nullptr, [&](const std::string& url) { opened = url; });
  box.show();
  EXPECT_EQ(box.windowTitle(), "O programie...");
  auto* label9 = box.findChild<QLabel*>("Label9");
  ASSERT_NE(label9, nullptr);
  EXPECT_EQ(label9->text(), QString::fromUtf8(kAboutEmail));
  EXPECT_EQ(box.findChild<QLabel*>("Label1")->text(), QString::fromUtf8(kAboutNotice));
  ASSERT_NE(box.findChild<QLabel*>("lblLicence"), nullptr);
  EXPECT_EQ(box.findChild<QLabel*>("lblLicence")->text(), QString::fromUtf8(kAboutLicence));
  // Every text fits its label.
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (!label->pixmap().isNull()) continue;
    // A wrapped label needs the height its width calls for; an unwrapped one must fit its size
    // hint in both directions.
    if (label->wordWrap()) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height())
          << label->objectName().toStdString();
    } else {
      EXPECT_LE(label->sizeHint().height(), label->height()) << label->objectName().toStdString();
      EXPECT_LE(label->sizeHint().width(), label->width()) << label->objectName().toStdString();
    }
    EXPECT_TRUE(box.rect().contains(label->mapTo(&box, label->rect().bottomRight())))
        << label->objectName().toStdString();
  }
  QTest::mouseClick(label9, Qt::LeftButton);
  EXPECT_EQ(opened, std::string("mailto:") + kAboutEmail);

  auto* ok = box.findChild<QPushButton*>("OKButton");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->isDefault());
  ok->click();
  EXPECT_EQ(box.result(), 1);
}
