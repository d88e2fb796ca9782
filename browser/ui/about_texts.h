// The about box's texts other than its field titles: the publisher's notice line, postal address,
// telephone and fax numbers and e-mail address. They are configuration values kept here in one
// place; the e-mail address is also the one its link opens. These are placeholders of an
// imaginary publisher. The last line names the programs' licence.
#pragma once

inline constexpr const char* kAboutNotice = "© 2026 Wydawnictwo Przykładowe";
inline constexpr const char* kAboutAddress = "ul. Przykładowa 1\n00-000 Miasto";
inline constexpr const char* kAboutPhone = "(00) 000 00 00";
inline constexpr const char* kAboutFax = "(00) 000 00 01";
inline constexpr const char* kAboutEmail = "redakcja@example.com";
inline constexpr const char* kAboutLicence = "Licencja: GNU GPL, wersja 2 lub nowsza";
