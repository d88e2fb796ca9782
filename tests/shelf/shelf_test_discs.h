// The discs of the shelf tests: two discs on the shelf (one as a folder and as an image, one as
// an image), a third only inside another disc's folder and in a cut-off image, and their archive
// indexes naming programs of earlier discs.
#pragma once

#include "tests/shelf/shelf_fixture.h"

inline TFixtureDisc FirstDisc() {
  return TFixtureDisc{
      "VEXA CD nr 1/2001",
      {{"GRY", "Gry"}, {"NARZ", "Narzędzia"}},
      {{"Źródło Wiedzy", "Encyklopedia dla każdego", "NARZ", "PROGRAMY\\ZRODLO\\"},
       {"Szachy Mistrz", "Gra w szachy z komputerem", "GRY", "PROGRAMY\\SZACHY\\"},
       {"Zrodlo Danych", "Baza danych bez polskich liter", "NARZ", "PROGRAMY\\DANE\\"}},
      {{"VEXA CD nr 12/2000", "PROGRAMY\\WARCABY\\", "Warcaby Pro", "Gra planszowa"},
       {"VEXA CD nr 2/2001", "PROGRAMY\\EDYTOR\\", "Edytor Tekstu", "Pisanie"}}};
}

inline TFixtureDisc SecondDisc() {
  return TFixtureDisc{
      "VEXA CD nr 2/2001",
      {{"GRY", "Gry"}, {"NARZ", "Narzędzia"}},
      {{"Edytor Tekstu", "Pisanie listów", "NARZ", "PROGRAMY\\EDYTOR\\"},
       {"Łamigłówki", "Zagadki logiczne", "GRY", "PROGRAMY\\LAMIG\\"}},
      {{"VEXA CD nr 12/2000", "PROGRAMY\\WARCABY\\", "Warcaby Pro", "Gra planszowa"},
       {"VEXA CD nr 12/2000", "PROGRAMY\\ZEGAR\\", "Zegar ścienny", "Źródło czasu"}}};
}

inline TFixtureDisc ThirdDisc() {
  return TFixtureDisc{"VEXA CD nr 3/2001",
                      {{"NARZ", "Narzędzia"}},
                      {{"Kalkulator", "Liczy szybko", "NARZ", "PROGRAMY\\KALK\\"}},
                      {}};
}
