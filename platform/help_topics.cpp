// The browser's own help pages, one per help context. They describe this browser as it works on
// Linux (paths with '/', the disc mounted or copied into a folder).
#include "platform/help.h"

namespace {

// The page for kHelpMainWindow. It is a raw string literal, so the HTML keeps its line breaks and
// quote marks unescaped. It explains the category tree, the description field and the program
// list, then each action button (run, install, copy, info, screenshot) and the buttons at the top
// of the window. The text must never contain a closing parenthesis followed by a double quote, or
// the literal would end there.
constexpr const char* kMainWindowHtml = R"(<h2>Przeglądarka płyty</h2>
<p>Przeglądarka pokazuje programy zapisane na płycie. Po lewej stronie jest drzewo
<b>Kategorie</b>, pod nim pole <b>Opis</b>, po prawej lista <b>Programy</b>.</p>
<h3>Wybieranie programu</h3>
<ul>
<li>Kliknij kategorię w drzewie (lub wybierz ją strzałkami); jeśli nie ma podkategorii,
lista <b>Programy</b> pokaże jej programy, a pole <b>Opis</b> opis kategorii.</li>
<li>Kliknij program na liście: w polu <b>Opis</b> pojawi się jego opis, a pod listą zostaną
włączone przyciski działań dostępnych dla tego programu.</li>
<li>Po zatrzymaniu wskaźnika myszy nad programem pojawia się dymek z jego danymi
(sposób pokazywania dymków ustawia się w oknie <b>Opcje</b>).</li>
<li>Prawy przycisk myszy na liście otwiera menu z tymi samymi działaniami.</li>
</ul>
<h3>Działania</h3>
<ul>
<li><b>Uruchom</b> – uruchamia program z płyty. Programy dla Windows (.exe, .com, .bat, .pif)
są uruchamiane przez Wine, o ile jest zainstalowane; pozostałe pliki otwiera program
skojarzony z nimi w systemie.</li>
<li><b>Instaluj</b> – uruchamia instalator programu.</li>
<li><b>Kopiuj</b> – kopiuje program na dysk (katalog lub rozpakowane archiwum ZIP) do
wybranego katalogu i zapisuje obok plik Vexa-Opis.txt z opisem programu.</li>
<li><b>Info</b> – otwiera plik z informacjami o programie.</li>
<li><b>Zrzut</b> – pokazuje zrzut ekranu programu.</li>
</ul>
<p>Przed każdym działaniem przeglądarka sprawdza, czy w napędzie jest ta sama płyta, z której
ją uruchomiono. Jeśli płytę wyjęto lub zmieniono, pojawi się prośba o włożenie właściwej.</p>
<h3>Przyciski u góry okna</h3>
<ul>
<li><b>Wyjście</b> – kończy pracę przeglądarki.</li>
<li><b>Znajdź</b> – wyszukuje programy na tej płycie lub w archiwum poprzednich płyt.</li>
<li><b>Opcje</b> – ustawienia przeglądarki.</li>
<li><b>Pomoc</b> – ta strona. Klawisz F1 otwiera pomoc okna, w którym się pracuje.</li>
<li><b>Drzewo</b> – przełącza między dwoma układami kategorii.</li>
<li><b>O programie</b> – adres redakcji.</li>
</ul>
<p>Klawisz <b>Alt</b> z podkreśloną literą napisu wybiera przycisk z klawiatury.</p>
)";

// The page for kHelpFind. It explains the search text field, the choice between searching names
// and descriptions, case sensitivity, and the two scopes: the current disc, and the archive
// listing of earlier discs with its sortable result columns. It ends with what Cancel and Esc do.
constexpr const char* kFindHtml = R"(<h2>Wyszukiwanie programów</h2>
<p>Wpisz w pole <b>Szukany tekst</b> fragment nazwy lub opisu programu i naciśnij
<b>Znajdź</b> (albo Enter).</p>
<ul>
<li><b>Szukaj w: nazwie, opisie</b> – gdzie szukać tekstu; przynajmniej jedno pole
pozostaje zaznaczone.</li>
<li><b>Uwzględniaj wielkość liter</b> – gdy zaznaczone, „Gra” i „gra” są różnymi tekstami.</li>
<li><b>bieżąca</b> – przeszukuje płytę w napędzie. Znalezione programy pojawią się w osobnym
oknie; kliknięcie nazwy pokazuje program w oknie przeglądarki.</li>
<li><b>archiwalne</b> – przeszukuje spis programów z wcześniejszych płyt. Wyniki (nazwa
programu i płyty) można sortować, klikając nagłówek kolumny; wybranie wiersza pokazuje
katalog i pełny opis programu.</li>
</ul>
<p>Gdy nic nie zostanie znalezione, przeglądarka to zgłosi. <b>Anuluj</b> lub Esc zamyka okno
bez wyszukiwania.</p>
)";

// The page for kHelpOptions. It covers the exit confirmation, the three browsing interfaces and
// what Apply does when another one is chosen, the three tooltip modes for the program list, and
// the default copy directory. It also names the settings file under the user's configuration
// directory. The text only describes these settings; nothing in this file reads or writes them.
constexpr const char* kOptionsHtml = R"(<h2>Opcje</h2>
<ul>
<li><b>Potwierdzenie zakończenia programu</b> – przed zamknięciem przeglądarka zapyta,
czy na pewno zakończyć pracę.</li>
<li><b>Interfejs</b> – płyta ma trzy sposoby przeglądania: <b>Standardowy</b> (ta
przeglądarka), <b>HTML</b> (strona startowa płyty w przeglądarce WWW) i <b>Multimedialny</b>.
Wybranie innego niż standardowy i naciśnięcie <b>Zastosuj</b> otwiera wybrany interfejs
i zamyka przeglądarkę.</li>
<li><b>Dymki podpowiedzi w panelu „Programy”</b> – <b>Automatycznie</b>: dymek z danymi
programu pojawia się pod wskaźnikiem myszy; <b>Lewym przyciskiem myszy</b>: dymek widać,
dopóki przytrzymujesz lewy przycisk na programie; <b>Wyłączone</b>: bez dymków.</li>
<li><b>Domyślny katalog na kopiowane materiały</b> – katalog, w którym polecenie
<b>Kopiuj</b> proponuje zapisać program, na przykład <i>/home/jan/VEXA/</i>.</li>
</ul>
<p>Ustawienia są zapisywane w pliku <i>~/.config/vexa/PELTA.INI</i>.
<b>Zastosuj</b> zapamiętuje zmiany, <b>Anuluj</b> lub Esc je porzuca.</p>
)";

// The page for kHelpCopyTarget. Inside this HTML the characters < and > are written as &lt; and
// &gt; so the text browser shows them instead of taking them for tags. The page lists the path
// rules for the target, explains the free space and size figures, and says that files of the same
// name are replaced and that the copy is writable.
constexpr const char* kCopyTargetHtml = R"(<h2>Kopiowanie – wybór katalogu</h2>
<p>W polu <b>Katalog</b> jest proponowany katalog docelowy: domyślny katalog z opcji
i nazwa katalogu programu. Można go zmienić, wpisując ścieżkę albo wybierając dysk z listy
i katalog w <b>Drzewie katalogów</b>.</p>
<ul>
<li>Ścieżka musi być pełna, czyli zaczynać się od znaku <b>/</b> (na przykład
<i>/home/jan/VEXA/GRA/</i>). Nie może zawierać znaków \ * ? " &lt; &gt; | ani : oraz
podwójnego ukośnika. Brakujące katalogi zostaną utworzone.</li>
<li><b>Ilość wolnego miejsca na dysku</b> – miejsce dostępne na dysku, na którym powstanie
wpisany katalog.</li>
<li><b>Do skopiowania</b> – rozmiar plików programu (dla archiwum ZIP: rozmiar po
rozpakowaniu).</li>
<li><b>Wolne miejsce po skopiowaniu</b> – liczba na czerwono oznacza, że miejsca
zabraknie; kopiowanie można mimo to rozpocząć.</li>
</ul>
<p><b>Kopiuj</b> rozpoczyna kopiowanie (kopiowanie można przerwać przyciskiem <b>Anuluj</b>
w oknie postępu). Pliki o tych samych nazwach w katalogu docelowym zostaną zastąpione.
Skopiowane pliki można zmieniać, nawet jeśli na płycie były tylko do odczytu. Po
skopiowaniu w katalogu zostaje zapisany plik Vexa-Opis.txt z opisem programu.</p>
)";

}  // namespace

// Each call builds a fresh THelpTopic, and the title and page text are copied into its std::string
// fields. The Context field repeats the number that was asked for, so a caller holding only the
// topic still knows which page it shows.
std::optional<THelpTopic> HelpTopic(int context) {
  switch (context) {
    case kHelpMainWindow: return THelpTopic{context, "Pomoc – przeglądarka płyty", kMainWindowHtml};
    case kHelpFind: return THelpTopic{context, "Pomoc – wyszukiwanie", kFindHtml};
    case kHelpOptions: return THelpTopic{context, "Pomoc – opcje", kOptionsHtml};
    case kHelpCopyTarget: return THelpTopic{context, "Pomoc – kopiowanie", kCopyTargetHtml};
    // Any other number, including the constants of other dialogs that have no page here, gives
    // nothing; OpenHelp turns that into its error code 1.
    default: return std::nullopt;
  }
}
