#include "browser/settings/ini_tools.h"

#include <cstdlib>

#include "browser/settings/ini_file.h"

std::string DefaultSciezka() {
  const char* home = std::getenv("HOME");
  std::string path = (home != nullptr) ? home : "";
  if (path.empty() || path.back() != '/') path += '/';
  return path + "VEXA/";
}

void LoadOptions(TOption& options, const std::filesystem::path& fileName) {
  const TIniFile ini(fileName);
  const TOption defaults;
  const std::string_view s = kOptionsSection;
  options.Animacja = ini.ReadBool(s, "Animacja", defaults.Animacja);
  options.Koniec = ini.ReadBool(s, "Koniec", defaults.Koniec);
  options.InterfejsN = ini.ReadInteger(s, "InterfejsN", defaults.InterfejsN);
  options.Efekt = ini.ReadBool(s, "Efekt", defaults.Efekt);
  options.Dymki = ini.ReadInteger(s, "Dymki", defaults.Dymki);
  options.Dzwiek = ini.ReadInteger(s, "Dzwiek", defaults.Dzwiek);
  options.Sciezka = ini.ReadString(s, "Sciezka", defaults.Sciezka);
  options.CDBrowser = ini.ReadBool(s, "CDBrowser", defaults.CDBrowser);
  options.Drzewo = ini.ReadInteger(s, "Drzewo", defaults.Drzewo);
  options.ArchiveKey = ini.ReadInteger(s, "ArchiveKey", defaults.ArchiveKey);
}

TStatus SaveOptions(const TOption& options, const std::filesystem::path& fileName) {
  TIniFile ini(fileName);
  const std::string_view s = kOptionsSection;
  // Each write replaces the file; the first failure ends the save.
  TStatus status = ini.WriteBool(s, "Animacja", options.Animacja);
  if (status) status = ini.WriteBool(s, "Koniec", options.Koniec);
  if (status) status = ini.WriteInteger(s, "InterfejsN", options.InterfejsN);
  if (status) status = ini.WriteBool(s, "Efekt", options.Efekt);
  if (status) status = ini.WriteInteger(s, "Dymki", options.Dymki);
  if (status) status = ini.WriteInteger(s, "Dzwiek", options.Dzwiek);
  if (status) status = ini.WriteString(s, "Sciezka", options.Sciezka);
  if (status) status = ini.WriteInteger(s, "Drzewo", options.Drzewo);
  return status;
}
