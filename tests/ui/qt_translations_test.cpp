// Qt's own texts in the windows are Polish: the context menu of a text field, as an example of
// what Qt itself writes.
#include "browser/ui/qt_translations.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList MenuTexts(QLineEdit& field) {
  const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
  QStringList texts;
  for (const QAction* action : menu->actions()) {
    if (!action->isSeparator()) texts << action->text().remove(QLatin1Char('&')).section('\t', 0, 0);
  }
  return texts;
}

TEST(QtTranslationsTest, TheContextMenuOfATextFieldIsPolish) {
  ASSERT_TRUE(LoadQtPolishTexts()) << "qt6-translations-l10n is not installed";
  QLineEdit field;
  const QStringList texts = MenuTexts(field);
  ASSERT_FALSE(texts.isEmpty());
  EXPECT_TRUE(texts.contains(QStringLiteral("Cofnij"))) << texts.join(',').toStdString();
  EXPECT_FALSE(texts.contains(QStringLiteral("Undo")));
  EXPECT_TRUE(LoadQtPolishTexts());  // a second call changes nothing
}

}  // namespace
