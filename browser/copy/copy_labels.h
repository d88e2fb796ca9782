// The copy window's texts fitted to their labels: the file being copied and where from and where
// to, shortened in the middle (a name's extension and a path's last folders stay in sight), the
// whole text in the tool tip and for a screen reader.
#pragma once

#include <QString>

class QLabel;

// Shows Text in Label, shortened in its middle where it is wider than the label.
void ShowFitted(QLabel* label, const QString& text);

// "Z source Do target" ("Do target" without a source), each path shortened in its middle: each
// has half the label's room, and what the other one leaves.
void ShowPlaces(QLabel* label, const QString& source, const QString& target);
