/*
 * Shows the VAT return held in the current `dph` record on six tabs and edits it there. The
 * constructor builds the pages from the static tables below, binding an input to the record field
 * that each row names; `init` then sets the defaults and refreshes the form. Leaving an amount
 * writes it to the record, recomputes the return and reloads the amounts, so the record, not the
 * widgets, holds the state. The buttons save, print or file from `dph`, which is why typed text
 * has to reach the record first.
 */
#include "vat/screens/return_form.h"

#include <QDesktopServices>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "vat/return_form.h"
#include "vat/screens/filing_dialogs.h"
#include "vat/vat_reports.h"

namespace obr::vat::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Reads the bytes as UTF-8, so Czech letters in session and record texts survive only if they are
// stored that way.
QString q(const std::string& s) { return QString::fromStdString(s); }

// One row of the two header pages. `field` names the field of `dph` and also forms the widget
// names and the key in `fields_`. Where there is no tip, `tip` must be an empty string, not null,
// because the builder reads its first character.
struct HeaderField {
  const char* caption;
  const char* field;
  const char* tip;
};

// The rows appear on the page in this order. Go by the caption, not the field name, when changing
// one: the house number is kept in `fax`, and `ico` takes either a birth number or an IČ.
const HeaderField kSectionA[] = {
    {"Číslo Fin.úřadu (3místné) / Spec. fin.úřadu (číslo 13)", "finurad", ""},
    {"Územní pracoviště (4místné číslo)", "pracoviste", ""},
    {"DIČ (včetně země)", "dic", ""},
    {"Rodné číslo nebo IČ", "ico", ""},
    {"Hlavní ekonomická činnost dle číselníku CZ-NACE (číselný kód 6 znaků)", "statist1",
     "Nutno vyplnit 6 znaků, pro kratší doplnit doprava nuly"},
    {"za zdaňovací období:     měsíc", "mesic", ""},
    {"nebo   čtvrtletí", "ctvrtleti", ""},
    {"rok", "rok", ""},
    {"Právnická osoba:   Název právnické osoby", "obchjmeno", ""},
    {"Fyzická osoba:   Jméno", "jmeno", ""},
    {"Příjmení", "prijmeni", ""},
    {"Titul", "titul", ""},
    {"Sídlo právnické osoby nebo trvalé bydliště fyzické osoby:   obec", "obec", ""},
    {"ulice ( nebo část obce )", "ulice", ""},
    {"číslo popisné / orientační", "fax", ""},
    {"PSČ", "psc", ""},
    {"telefon", "telef", ""},
    {"e-mail", "email", ""},
    {"stát (VELKÝMI PÍSMENY)", "jstat", "např.:ČESKÁ REPUBLIKA"},
    {"Identifikátor datové schránky", "iddats", ""},
    {"Důvody pro podání dodatečného daňového přiznání zjištěny dne:", "datdod", "Vyplnit jen při dodatečném přiznání"},
};

// These names share the `fields_` map with section A and the amounts, so they must differ from
// them. The representative's whole name goes into `prijmeni1`, while section A keeps `jmeno` and
// `prijmeni` apart.
const HeaderField kSectionB[] = {
    {"Kód zástupce:", "kodzast", ""},
    {"Typ zástupce (F/P):", "typzast", "Vyplňte F pro fyzickou osobu, P pro právnickou osobu"},
    {"Jméno a příjmení fyzické osoby (oddělené mezerou)   nebo  Název právnické osoby", "prijmeni1", ""},
    {"Datum narození ", "datnarzast", ""},
    {"nebo       Evidenční číslo osvědčení daňového poradce  nebo  IČ právnické osoby", "identzast", ""},
    {"Fyzická osoba oprávněná k podpisu (je-li daňový subjekt či zástupce právnickou osobou), s uvedením vztahu k "
     "právnické osobě (např. jednatel, pověřený pracovník apod.)   Jméno a příjmení a vztah k právnické osobě "
     "(oddělené mezerami)",
     "postaveni", ""},
    {"Datum", "datum", ""},
    {"Přiznání sestavil: (jméno a příjmení oddělené mezerou)", "sestavil", ""},
    {"Telefon", "telefon", ""},
};

// One row of section C. The number of fields sets how many inputs follow the caption, from left to
// right. No fields at all makes the row a heading, and an empty field name leaves its column
// blank.
struct ReturnLine {
  const char* caption;
  std::vector<const char*> fields;
};

// Gives the rows of part `n`, which must be 1 to 3 since it indexes the array as `n - 1`
// unchecked. The table is built once, at the first call, and later calls return references into
// it.
const std::vector<ReturnLine>& part(int n) {
  static const std::vector<ReturnLine> parts[3] = {
      {{"I. Zdanitelná plnění   (Základ daně / Daň na výstupu)", {}},
       {"1 Dodání zboží nebo poskytnutí služby s místem plnění v tuzemsku (např. § 13, § 14,§ 8 ) - základní ",
        {"i1a", "i1b"}},
       {"2 - snížená", {"i2a", "i2b"}},
       {"3 Pořízení zboží z jiného členského státu ( § 16; § 17 odst.6 písm. e); § 19 odst.3) - základní",
        {"i3a", "i3b"}},
       {"4 - snížená", {"i4a", "i4b"}},
       {"5 Přijetí služby s místem plnění podle § 9 odst.1 od osoby  registrované k dani v jiném členském státě - "
        "základní",
        {"i5a", "i5b"}},
       {"6 - snížená", {"i6a", "i6b"}},
       {"7 Dovoz zboží ( § 23 odst. 3 - 5) - základní", {"i7a", "i7b"}},
       {"8 - snížená", {"i8a", "i8b"}},
       {"9 Pořízení nového dopravního prostředku (§ 19  odst. 4)", {"i9a", "i9b"}},
       {"10 Režim přenesení daňové povinnosti (§ 92a) - odběratel zboží nebo příjemce služeb - základní",
        {"i10a", "i10b"}},
       {"11 - snížená", {"i11a", "i11b"}},
       {"12 Ostatní zdanitelná plnění, u kterých je povinen přiznat daň plátce (§ 108) - základní", {"i12a", "i12b"}},
       {"13 - snížená", {"i13a", "i13b"}},
       {"II.Ostatní plnění ....   (Hodnota )", {}},
       {"20 Dodání zboží do jiného členského státu ( § 64)", {"i20"}},
       {"21 Poskytnutí služeb s místem plnění v jiném členském státě vymezených v § 102 odst. 1 písm. d) a odst. 2",
        {"i21"}},
       {"22 Vývoz zboží  ( § 66)", {"i22"}},
       {"23 Dodání nového dopravního prostředku osobě neregistrované k dani  v jiném členském státě ( § 19 odst. 4)",
        {"i23"}},
       {"24 Zasílání zboží do jiného členského  státu ( § 8)", {"i24"}},
       {"25 Režim přenesení daňové povinnosti (§92a) - dodavatel zboží nebo poskytovatel služeb", {"i25"}},
       {"26 Ostatní uskutečněná plnění s nárokem na odpočet daně ( např. § 24a, § 67, § 68, § 69, § 70, § 89, § 90, "
        "§ 92)",
        {"i26"}}},
      {{"III. Doplňující údaje", {}},
       {"30, 31 Zjednodušený postup při dodání zboží formou třístranného obchodu (§ 17) prostřední osobou - "
        "Pořízení zboží / Dodání zboží",
        {"i30", "i31"}},
       {"32 Dovoz zboží osvobozený podle § 71g", {"i32"}},
       {"33, 34 Oprava výše daně u pohledávek za dlužníky v insolvenčním řízení (§ 44) - Věřitel / Dlužník",
        {"i33", "i34"}},
       {"IV. Nárok na odpočet daně   (Základ daně / V plné výši / Krácený odpočet)", {}},
       {"40 Z přijatých zdanitelných plnění od plátců - Základní", {"i40a", "i40b", "i40c"}},
       {"41 - Snížená", {"i41a", "i41b", "i41c"}},
       {"42 Při dovozu zboží, kdy je správcem daně celní úřad", {"i42a", "i42b", "i42c"}},
       {"43 Ze zdanitelných plnění vykázaných na řádcích 3 až 13 - základní", {"i43a", "i43b", "i43c"}},
       {"44 - snížená", {"i44a", "i44b", "i44c"}},
       {"45 Korekce odpočtů daně podle §75 odst. 4, §77 a §79 až §79c ", {"", "i45b", "i45c"}},
       {"46 Odpočet daně celkem ( 40+41+42+43+44+45)", {"", "i46b", "i46c"}},
       {"47 Hodnota pořízeného majetku vymezeného v § 4 odst. 3 písm. d) a e)", {"i47a", "i47b", "i47c"}},
       {"V. Krácení nároku na odpočet daně", {}},
       {"50 Plnění osvobozená od daně bez nároku na odpočet daně", {"i50"}},
       {"51 Hodnota plnění nezapočítávaných do výpočtu koeficientu ( § 76 odst. 4) - S nárokem na odpočet / Bez "
        "nároku na odpočet",
        {"i51a", "i51b"}},
       {"52 Část odpočtu daně v krácené výši - Koeficient (%) / Odpočet", {"i52a", "i52b"}},
       {"53 Vypořádání odpočtu daně ( § 76 odst. 7 až 10 ) - Vypořádací koeficient (%) / Změna odpočtu",
        {"i53a", "i53b"}}},
      {{"VI. Výpočet daňové povinnosti ", {}},
       {"60 Úprava odpočtu daně  (§ 78 až § 78d)", {"i60"}},
       {"61 Vrácení daně  ( § 84)", {"i61"}},
       {"62 Daň na výstupu    (  1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 - 61 + daň podle § 108 "
        "odst.1 písm. i)",
        {"i62"}},
       {"63 Odpočet daně (46 V plné výši  + 52 Odpočet  + 53 změna odpočtu +60)", {"i63"}},
       {"64 Vlastní daňová povinnost  ( 62 - 63 )             ", {"i64"}},
       {"65 Nadměrný odpočet ( 63 - 62 )", {"i65"}},
       {"66 Rozdíl oproti poslední známé dani při podání dodatečného daňového přiznání   ( 62 - 63 )            ",
        {"i66"}}},
  };
  return parts[n - 1];
}

bool readOnlyLine(const std::string& f) {
  return f == "i46b" || f == "i46c" || f == "i62" || f == "i63" || f == "i64" || f == "i65";
}

const char* kInformation =
    "Číselník finančních orgánů:\n"
    "451 | Finanční úřad pro hlavní město Prahu\n452 | Finanční úřad pro Středočeský kraj\n"
    "453 | Finanční úřad pro Jihočeský kraj\n454 | Finanční úřad pro Plzeňský kraj\n"
    "455 | Finanční úřad pro Karlovarský kraj\n456 | Finanční úřad pro Ústecký kraj\n"
    "457 | Finanční úřad pro Liberecký kraj\n458 | Finanční úřad pro Královéhradecký kraj\n"
    "459 | Finanční úřad pro Pardubický kraj\n460 | Finanční úřad pro kraj Vysočina\n"
    "461 | Finanční úřad pro Jihomoravský kraj\n462 | Finanční úřad pro Olomoucký kraj\n"
    "463 | Finanční úřad pro Moravskoslezský kraj\n464 | Finanční úřad pro Zlínský kraj\n"
    "13 | Specializovaný finanční úřad\n\n"
    "Kód zástupce:\n"
    "1 | 1 - zákonný zástupce (poze pro fyzickou osobu)\n2 | 2 - ustanovený zástupce\n"
    "3 | 3 - společný/smluvní zástupce\n4a | 4a - obecný zmocněnec (fyz.i práv.osoba)\n"
    "4b | 4b - fyzická osoba daňový poradce nebo advokát\n4c | 4c - právnická osoba vykonávající daňové poradenství\n\n"
    "Typ zástupce:\nF | F - fyzická osoba\nP | P - právnická osoba\n\n"
    "Hlavní ekonomická činnost | Vyplňte dle číselníku CZ-NACE a případně doplňte doprava nulami na 6 míst\n"
    "Stát | Vyplňte velkými písmeny, např.: ČESKÁ REPUBLIKA\n";

}  // namespace

// Builds the whole form before any of it is shown; values come later, in `init`. The browser is
// held as a function, so the Ctrl+click code does not depend on how an address is opened.
dph16pri::dph16pri(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "dph16pri", parent),
      browser_([](const std::string& url) { QDesktopServices::openUrl(QUrl(QString::fromStdString(url))); }) {
  auto* layout = new QVBoxLayout(this);
  pages_ = new zalozky(this, "Zalozky");
  layout->addWidget(pages_);
  buildHeader(pages_->addPage("Page1", QStringLiteral("List 1  A.ODDÍL")), false);
  buildHeader(pages_->addPage("Page2", QStringLiteral("List 1  B.ODDÍL")), true);
  const QString captions[] = {QStringLiteral("List 2   C.ODDÍL - 1.část"), QStringLiteral("List 2  C.ODDÍL - 2.část"),
                              QStringLiteral("List 2  C.ODDÍL - 3.část")};
  for (int p = 1; p <= 3; ++p) {
    // Part `p` becomes page `p + 2`, because the two header pages come first: parts 1 to 3 are
    // Page3 to Page5.
    QWidget* page = pages_->addPage(QStringLiteral("Page%1").arg(p + 2), captions[p - 1]);
    auto* v = new QVBoxLayout(page);
    v->addWidget(new textbold(page, "lblOddil", QStringLiteral("C. ODDÍL - daň z přidané hodnoty  %1. část").arg(p)));
    v->addWidget(new obr::ui::text(page, "lblKontrol", QStringLiteral("Kontrolní tisk")));
    if (p == 2) v->addWidget(new textnavod(page, "lblZelena", QStringLiteral("Zelená políčka případně vyplňte")));
    if (p == 3)
      v->addWidget(new textnavod(page, "lblZelena", QStringLiteral("Zelená políčka nejsou počítána, případně vyplňte")));
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setWidget(buildLines(p));
    v->addWidget(scroll);
    // `portalField` adds to the page's existing layout, so it can run only after `v` has been
    // created. The field lands below the scroll area and stays in view while the lines scroll.
    if (p == 3) portal5_ = portalField(page, "txtAdresa");
  }
  QWidget* info = pages_->addPage("Page6", QStringLiteral("Informace"));
  buildInformation(info);

  auto* buttons = new QHBoxLayout;
  auto* navrat = new button(this, "cmdNavrat", QStringLiteral("&Návrat"));
  // Marks this as the button Esc runs, so leaving by Esc saves the return just as a click does.
  navrat->setProperty(kCancelProperty, true);
  connect(navrat, &QPushButton::clicked, this, [this] { back(); });
  auto* sablona = new button(this, "cmdSablona", QStringLiteral("&Zápis do šablony"));
  sablona->setToolTip(QStringLiteral("tato hlavička se uloží a vždy se bude zobrazovat"));
  connect(sablona, &QPushButton::clicked, this, [this] { toTemplate(); });
  // With a right below 2 the button is greyed, which blocks its Alt shortcut as well as the click.
  if (session.right() < 2) sablona->setEnabled(false);
  auto* strana1 = new button(this, "cmdStrana1", QStringLiteral("strana 1"));
  connect(strana1, &QPushButton::clicked, this, [this] { printPage(1); });
  auto* strana2 = new button(this, "cmdStrana2", QStringLiteral("strana 2"));
  connect(strana2, &QPushButton::clicked, this, [this] { printPage(2); });
  auto* odeslat = new button(this, "cmdOdeslat", QStringLiteral("&Odeslání přiznání DPH"));
  connect(odeslat, &QPushButton::clicked, this, [this] { file(); });
  for (QPushButton* b : std::initializer_list<QPushButton*>{navrat, sablona, strana1, strana2, odeslat})
    buttons->addWidget(b);
  layout->addLayout(buttons);
  // Connected last on purpose: a tab widget emits this signal when its first page is added, and a
  // refresh then would meet a form only partly built.
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) { refreshForm(); });
}

// Builds section A or B from its table. Both share the row builder below; only section A adds the
// hint, the option groups, the check box and the save name, since those belong to the return as a
// whole.
void dph16pri::buildHeader(QWidget* page, bool sectionB) {
  db::Table& dph = session().data().get("dph");
  auto* v = new QVBoxLayout(page);
  if (sectionB) {
    v->addWidget(new textbold(page, "lblOddil", QStringLiteral("B. ODDÍL - daň z přidané hodnoty")));
    v->addWidget(new textbold(page, "lblZastupce", QStringLiteral("Údaje o zástupci:")));
  } else {
    v->addWidget(new textbold(page, "lblPriznani", QStringLiteral("Přiznání")));
    v->addWidget(new textbold(page, "lblDph", QStringLiteral("k dani z přidané hodnoty")));
  }
  v->addWidget(new obr::ui::text(page, "lblKontrol", QStringLiteral("Kontrolní tisk")));
  auto* grid = new QGridLayout;
  int row = 0;
  // Puts the caption in column 0 and the bound input in column 1 of the same row, then moves `row`
  // on. The input is also entered in `fields_`, which is how `field` finds it by name.
  auto add = [&](const HeaderField& h) {
    auto* label = new obr::ui::text(page, QStringLiteral("lbl_%1").arg(h.field), QString::fromUtf8(h.caption));
    label->setWordWrap(true);
    auto* g = new get(page, QStringLiteral("txt_%1").arg(h.field));
    g->bind(bindField(dph, h.field));
    if (*h.tip) g->setToolTip(QString::fromUtf8(h.tip));
    fields_[h.field] = g;
    grid->addWidget(label, row, 0);
    grid->addWidget(g, row++, 1);
  };
  if (sectionB) {
    for (const HeaderField& h : kSectionB) add(h);
  } else {
    for (const HeaderField& h : kSectionA) add(h);
    grid->addWidget(new textnavod(page, "lblHint",
                                  QStringLiteral("Alespoň jedna z položek e-mail nebo Identifikátor datové schránky "
                                                 "musí být vyplněna")),
                    row++, 0, 1, 2);
    // This group and the next are bound to session values, not to the record, so the choice
    // outlives the form. They share one grid row: only the second `addWidget` advances `row`.
    auto* kind = new oboptions(page, "opgVykaz", {"řádné", "opravné", "dodatečné"});
    kind->bind(bindValue(session().values(), "qvykdph"));
    grid->addWidget(kind, row, 0);
    auto* payer = new oboptions(page, "opgPlatce", {"Plátce daně §94", "Identifikovaná osoba §96", "Skupina §95a"});
    payer->bind(bindValue(session().values(), "qdphplat"));
    grid->addWidget(payer, row++, 1);
    // Not bound to anything: its state lives as long as the form and is read in `file`.
    noSectionC_ = new obcheck(page, "chkOddilC", QStringLiteral("Neexistují údaje pro C.oddíl"));
    grid->addWidget(noSectionC_, row++, 0, 1, 2);
    grid->addWidget(new obr::ui::text(page, "lblUlozit", QStringLiteral("Uložit pod názvem")), row, 0);
    saveName_ = new get(page, "txtUlozit");
    saveName_->setMaxLength(10);
    grid->addWidget(saveName_, row++, 1);
  }
  v->addLayout(grid);
}

// Lays out one part of section C in a widget without a parent; the scroll area that receives it
// takes ownership. Column 0 holds the caption and columns 1 to 3 the amounts.
QWidget* dph16pri::buildLines(int n) {
  db::Table& dph = session().data().get("dph");
  auto* holder = new QWidget;
  auto* grid = new QGridLayout(holder);
  int row = 0;
  for (const ReturnLine& line : part(n)) {
    if (line.fields.empty()) {
      // A heading spans all four columns, the caption and up to three amounts.
      grid->addWidget(new textbold(holder, QStringLiteral("lblSkupina%1").arg(row), QString::fromUtf8(line.caption)),
                      row, 0, 1, 4);
      ++row;
      continue;
    }
    auto* label = new obr::ui::text(holder, QStringLiteral("lblRadek%1").arg(row), QString::fromUtf8(line.caption));
    label->setWordWrap(true);
    grid->addWidget(label, row, 0);
    int col = 1;
    for (const char* f : line.fields) {
      if (!*f) {
        ++col;
        continue;
      }
      const std::string name = f;
      auto* g = new get(holder, QStringLiteral("txt_%1").arg(f));
      Binding b = bindField(dph, name);
      const bool coefficient = name == "i52a" || name == "i53a";
      // The two coefficients are percentages with two decimals, and six characters just fit
      // 100.00. The other amounts are whole numbers of up to eleven characters, for example a
      // minus sign and ten digits.
      b.decimals = coefficient ? 2 : 0;
      g->bind(b);
      g->setAlignment(Qt::AlignRight);
      g->setMaxLength(coefficient ? 6 : 11);
      if (readOnlyLine(name)) g->setReadOnly(true);
      // Lets `eventFilter` see when the amount loses the focus. Only inputs in `amounts_` start a
      // recomputation; header fields are not in that list.
      g->installEventFilter(this);
      fields_[name] = g;
      amounts_.push_back(g);
      grid->addWidget(g, row, col++);
    }
    ++row;
  }
  return holder;
}

// Adds the caption and a field for the filing address to the page, which must already have a
// layout. The address itself is set in `init`.
obr::ui::get* dph16pri::portalField(QWidget* page, const QString& name) {
  page->layout()->addWidget(new obr::ui::text(
      page, "lblAdresa", QStringLiteral("Adresa pro odeslání elektronických podání pro finanční úřad (Ctrl+Click):")));
  auto* g = new saybily(page, name);
  // Enabled but read-only: the user can select the address and Ctrl+click it, but not change it.
  g->setEnabled(true);
  g->setReadOnly(true);
  g->installEventFilter(this);
  page->layout()->addWidget(g);
  return g;
}

void dph16pri::buildInformation(QWidget* page) {
  auto* v = new QVBoxLayout(page);
  auto* lists = new QPlainTextEdit(page);
  lists->setObjectName("edtInformace");
  lists->setReadOnly(true);
  lists->setPlainText(QString::fromUtf8(kInformation));
  v->addWidget(lists);
  portal6_ = portalField(page, "txtAdresa6");
}

// Finds a header field or an amount by its `dph` field name and returns null for an unknown one.
// The save name and the two address fields are not in the map.
obr::ui::get* dph16pri::field(const std::string& name) const {
  auto it = fields_.find(name);
  return it == fields_.end() ? nullptr : it->second;
}

QPushButton* dph16pri::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

// Fills the form from the current `dph` record, which the caller must have set beforehand. The
// session values are settled before `refreshForm`, because the option groups are bound to them.
void dph16pri::init() {
  SharedValues& v = session().values();
  session().data().select("dph");
  setWindowTitle(QStringLiteral("Přiznání k dani z přidané hodnoty ") + q(v.text("qfirma")) + " " + q(v.text("qqrok")));
  db::Table& dph = session().data().get("dph");
  name_ = std::string(text::trim(dph.text("ucel")));
  saveName_->setText(q(name_));
  v.set("qdphvyk", returnKindOf(dph.text("ucel")));
  // The defaults apply only while the values do not exist yet, so a kind of return or payer chosen
  // earlier in the session is kept.
  if (!v.exists("qvykdph")) v.set("qvykdph", 1);
  if (!v.exists("qdphplat")) v.set("qdphplat", 1);
  const QString address = q(std::string(text::trim(v.exists("QEPOADRESA") ? v.text("QEPOADRESA") : "")));
  portal5_->setText(address);
  portal6_->setText(address);
  refreshForm();
  // The address fields are bound to no source, so they are set again in case the refresh changed
  // their text.
  portal5_->setText(address);
  portal6_->setText(address);
}

// Handles two things for the watched inputs: an amount losing the focus and a Ctrl+click on an
// address. The focus event still goes on to the field, while the Ctrl+click is consumed.
bool dph16pri::eventFilter(QObject* watched, QEvent* e) {
  // Opening a popup, such as the field's own context menu, also takes the focus, but the user has
  // not left the field then. `closing_` stops recomputation while the form is being closed.
  if (e->type() == QEvent::FocusOut && !closing_ && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) {
    for (get* g : amounts_)
      if (watched == g) left(g);
  }
  if (e->type() == QEvent::MouseButtonPress && (watched == portal5_ || watched == portal6_) &&
      (static_cast<QMouseEvent*>(e)->modifiers() & Qt::ControlModifier)) {
    openPortal();
    return true;
  }
  return formular::eventFilter(watched, e);
}

// Stores the amount just left, recomputes the return in the record and shows the result. The order
// matters: the computation reads the record, not the widgets.
void dph16pri::left(get* amount) {
  // The filter runs before the field handles its own loss of focus, so the field has not yet
  // reported the edit. Without this the computation would use the old value.
  if (amount->isModified()) emit amount->editingFinished();
  recomputeReturn(session().data().get("dph"));
  for (get* g : amounts_) g->refreshFromSource();
}

void dph16pri::openPortal() {
  const std::string url(text::trim(session().values().exists("QEPOADRESA") ? session().values().text("QEPOADRESA") : ""));
  // Only a secure web address is handed to the browser: the setting is
  // text that anyone with access to the settings may have changed.
  if (!url.starts_with("https://") || url.find_first_of(" \t\r\n\"'<>") != std::string::npos) {
    zprava(session(), kNotHttps, true);
    return;
  }
  if (browser_) browser_(url);
}

// Saves the return under the name in the save field and closes. `closing_` is set first, so that a
// field losing the focus from here on starts no recomputation.
void dph16pri::back() {
  closing_ = true;
  // What the user typed into a field that still has the focus counts.
  if (auto* g = qobject_cast<get*>(focusWidget()); g && g->isModified()) emit g->editingFinished();
  // Comes after the pending edit is passed on, so that the saved return includes it.
  saveReturn(session(), saveName_->text().toStdString());
  session().data().select("dph");
  refreshForm();
  release(QDialog::Accepted);
}

// Stores the template and closes. Unlike `back` it does not call `saveReturn`, so the name in the
// save field is not used here.
void dph16pri::toTemplate() {
  closing_ = true;
  if (auto* g = qobject_cast<get*>(focusWidget()); g && g->isModified()) emit g->editingFinished();
  saveTemplate(session());
  session().data().select("dph");
  release(QDialog::Accepted);
}

// Prints page 1 or, for any other number, page 2 through the print dialog, then returns to the
// record being edited.
void dph16pri::printPage(int page) {
  Session& s = session();
  db::Table& dph = s.data().get("dph");
  // Remembered because printing can move the current record, and the inputs are bound to whichever
  // record is current.
  const std::int64_t at = dph.recno();
  s.values().set("qmistonul", std::string("--------- "));
  s.values().set("qnazreport", page == 1 ? kReturnPage1 : kReturnPage2);
  s.data().select("dph");
  {
    // The condition is built from the current record, so it has to be set before the dialog opens.
    // The inner block destroys the dialog before the position is restored.
    tiskset dialog(s, host());
    dialog.setCondition(samePeriodAndName(dph));
    host().open(dialog);
  }
  // If the remembered record cannot be reached, the form falls back to the first one; the refresh
  // below then shows whichever record is current.
  if (!dph.go(at)) dph.goTop();
  s.data().select("dph");
  refreshForm();
}

// Passes on a pending edit, then writes the filing, telling it whether section C is to be treated
// as having no data. The form stays open, so `closing_` is left alone and amounts go on being
// recomputed.
void dph16pri::file() {
  if (auto* g = qobject_cast<get*>(focusWidget()); g && g->isModified()) emit g->editingFinished();
  writeReturnFiling(session(), noSectionC_->isChecked());
  session().data().select("dph");
}

}  // namespace obr::vat::ui
