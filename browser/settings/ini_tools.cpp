/*
 * Moves the TOption record to and from the settings file. LoadOptions reads the file once and
 * looks each key up in memory, falling back to a default-constructed TOption. SaveOptions writes
 * eight keys in one WriteStrings call.
 */
#include "browser/settings/ini_tools.h"

#include <cstdlib>

#include "browser/settings/ini_file.h"

// HOME "/home/u" gives "/home/u/VEXA/", and "/home/u/" gets no second '/'. HOME unset or empty
// gives "/VEXA/".
std::string DefaultSciezka() {
  const char* home = std::getenv("HOME");
  std::string path = (home != nullptr) ? home : "";
  if (path.empty() || path.back() != '/') path += '/';
  return path + "VEXA/";
}

TIniReadStatus LoadOptions(TOption& options, const std::filesystem::path& fileName) {
  const TIniRead read = TIniFile(fileName).Read();
  const TIniSections& ini = read.Sections;
  // Constructing the defaults calls DefaultSciezka, so the default Sciezka follows HOME at the
  // time of loading.
  const TOption defaults;
  const std::string_view s = kOptionsSection;
  // When the file was not read, Sections is empty and every lookup below returns its default. The
  // status still tells the caller why.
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
  return read.Status;
}

TStatus SaveOptions(const TOption& options, const std::filesystem::path& fileName) {
  // "1" and "0" match what WriteBool writes, and ReadBool takes any non-zero number as true.
  auto flag = [](bool value) { return std::string(value ? "1" : "0"); };
  // One replacement of the file for all eight keys.
  return TIniFile(fileName).WriteStrings(
      kOptionsSection, {{"Animacja", flag(options.Animacja)},
                        {"Koniec", flag(options.Koniec)},
                        {"InterfejsN", std::to_string(options.InterfejsN)},
                        {"Efekt", flag(options.Efekt)},
                        {"Dymki", std::to_string(options.Dymki)},
                        {"Dzwiek", std::to_string(options.Dzwiek)},
                        {"Sciezka", options.Sciezka},
                        {"Drzewo", std::to_string(options.Drzewo)}});
}
