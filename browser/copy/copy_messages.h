// Messages both copy windows give about the archive being copied.
#pragma once

#include <QString>

#include <string>

// "Błąd: Nie mogę otworzyć archiwa " + path, and after an empty line the ZIP unit's reason.
QString UnopenableArchiveMessage(const std::string& path, const std::string& reason);
