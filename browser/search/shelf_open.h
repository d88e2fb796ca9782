// "Otwórz płytę z półki" in the archive results: the disc an archive row names, when the shelf
// holds it, opened at the program of the row's directory. The browser keeps to one running copy,
// so it ends (as after Wyjście: settings saved, no question) and starts anew on that disc.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

// Whether the shelf holds the disc that discName (code page 1250) names.
bool ArchiveDiscOnShelf(const std::string& discName);

// Opens the row's disc (names in code page 1250): asks for it while it is not present, then
// requests the new start and calls endBrowser (by default, QCoreApplication::exit). False when
// nothing is opened (not on the shelf, or the user gave up).
bool OpenArchiveRowFromShelf(QWidget* parent, const std::string& discName,
                             const std::string& directory,
                             const std::function<void()>& endBrowser = {});
