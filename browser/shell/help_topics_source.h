// Where the help window's topics come from: the host layer's help file lookup (the named file in
// any letter case) and its Polish topics, given to the window as title and HTML text.
#pragma once

#include <QString>

#include <optional>

struct THelpTopicText {
  QString Title;
  QString Html;
};

bool HelpFileExists(const QString& path);
std::optional<THelpTopicText> HelpTopicFor(int context);
