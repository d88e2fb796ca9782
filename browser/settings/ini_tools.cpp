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
  const TIniSections ini = TIniFile(fileName).ReadAll();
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
  // Each write replaces the file; a key that cannot be written does not keep the others from
  // being saved.
  TStatus first = Success();
  auto keep = [&first](TStatus status) {
    if (first && !status) first = std::move(status);
  };
  keep(ini.WriteBool(s, "Animacja", options.Animacja));
  keep(ini.WriteBool(s, "Koniec", options.Koniec));
  keep(ini.WriteInteger(s, "InterfejsN", options.InterfejsN));
  keep(ini.WriteBool(s, "Efekt", options.Efekt));
  keep(ini.WriteInteger(s, "Dymki", options.Dymki));
  keep(ini.WriteInteger(s, "Dzwiek", options.Dzwiek));
  keep(ini.WriteString(s, "Sciezka", options.Sciezka));
  keep(ini.WriteInteger(s, "Drzewo", options.Drzewo));
  return first;
}
