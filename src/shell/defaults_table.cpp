// The table of start values. Grouped by what the values serve; within a
// group the order is that of the screens that read them.
#include "shell/defaults.h"

namespace obr::shell {

namespace {

// An entry whose text is kept exactly as given. Blanks count: "Qblok" starts as one blank, while
// "qprpath" starts as an empty text, and startValue hands both on without trimming.
SharedDefault txt(std::string name, std::string value) {
  // The named fields must stand in the order SharedDefault declares them, so reordering that
  // struct stops these helpers from compiling. Fields not named here keep their defaults, which is
  // harmless because startValue reads just the field that belongs to the kind.
  return {.name = std::move(name), .kind = StartKind::Text, .text = std::move(value)};
}
// A text of n blanks, for values that start with a set width. blanks("Qmena", 4) gives four
// blanks, not an empty text, so code that tests such a value for being empty has to trim it first.
// With n = 0 it would equal txt with "".
SharedDefault blanks(std::string name, std::size_t n) { return txt(std::move(name), std::string(n, ' ')); }
// Takes whole numbers only; a start value with decimals would need a helper that accepts a
// Decimal. The wide parameter also takes the colours from rgb, where red is the lowest byte:
// rgb(192, 192, 192) is 192 + 49152 + 12582912 = 12632256.
SharedDefault num(std::string name, long long n) {
  return {.name = std::move(name), .kind = StartKind::Number, .number = Decimal(n)};
}
// A logical value that starts true.
SharedDefault yes(std::string name) { return {.name = std::move(name), .kind = StartKind::Logical, .logical = true}; }
// A logical value that starts false. It is a real value, unlike an entry made by declared, which
// holds nothing until something sets it.
SharedDefault no(std::string name) { return {.name = std::move(name), .kind = StartKind::Logical, .logical = false}; }
// For the kinds that need nothing beyond their name, such as Root, Year2 or TodayDigits. Kinds
// with data of their own go through the other helpers, because the data fields stay at their
// defaults here: an Array made this way would be 0 by 0 and a Number would take the default
// Decimal.
SharedDefault of(std::string name, StartKind k) { return {.name = std::move(name), .kind = k}; }
// Stores the kind, not a date. The day is asked from the session when u2set runs, so the table can
// be built once and still give the right day to a session that starts later.
SharedDefault today(std::string name) { return of(std::move(name), StartKind::Today); }
// A value of date type with no day in it, as "datod" starts. Choose this over declared when
// readers expect a date, since a declared name has no value and so no type.
SharedDefault emptyDate(std::string name) { return of(std::move(name), StartKind::EmptyDate); }
// The name exists but holds no value. u2set removes and declares it instead of setting it, so
// startValue is not called for such an entry.
SharedDefault declared(std::string name) { return of(std::move(name), StartKind::Declared); }
// A fixed day in the order year, month, day, the same in every session: "QdphKONDO" starts at 31
// December 2099 whatever today is. For the current day use today.
SharedDefault date(std::string name, int y, int m, int d) {
  return {.name = std::move(name), .kind = StartKind::Date, .date = obr::Date::ymd(y, m, d)};
}
// Rows come first, then columns: "qpole" has 6 rows of 3. u2set makes the array afresh at this
// size and puts nothing into its cells. An array whose cells need start values has to be filled in
// code as well, as buildEcSalesRows does for "Qshpole", which is therefore not in this table.
SharedDefault array(std::string name, std::size_t rows, std::size_t cols) {
  return {.name = std::move(name), .kind = StartKind::Array, .rows = rows, .cols = cols};
}

// An RGB colour as the screens' colour properties take it.
long long rgb(int r, int g, int b) { return r + g * 256LL + b * 65536LL; }

// Builds the whole table in the order written, which is also the order in which u2set applies it.
// A name entered twice would silently end with the later entry's value, so look for a name in all
// the groups before adding it. A new entry made with these helpers needs no change in u2set; a new
// StartKind needs its own case in startValue. The values are only a beginning: a system parameter
// row with the same name replaces them afterwards.
std::vector<SharedDefault> build() {
  std::vector<SharedDefault> d;
  // Appends one group at the end, so groups can be added or moved without touching the others. The
  // entries are copied, because the elements of an initializer list are const and cannot be moved
  // out; this happens once, while the table is built.
  auto add = [&](std::initializer_list<SharedDefault> group) { d.insert(d.end(), group); };

  // Program, captions, windows.
  add({
      txt("qwindtyt", " OBRATIN - účetnictví pro: "),
      txt("quloha", " OBRATIN "),
      blanks("qfirma", 20),
      of("qqrok", StartKind::Year2),
      txt("qmutace", "C"),
      txt("QJAZYK", "C"),
      yes("QEXPORT"),
      no("qdupl"),
      num("qvyskaoknah", 540), num("qsirkaoknah", 780),
      num("qvyskaoknaf", 540), num("qsirkaoknaf", 780),
      num("qvyskaoknapl", 540), num("qsirkaoknapl", 780),
      num("qvyskaoknav", 540), num("qsirkaoknav", 780),
      num("qsvetcer", rgb(244, 100, 115)),
      num("qpozadi1", rgb(192, 192, 192)),
  });

  // Folders.
  add({
      of("qqcestam", StartKind::CurrentFolder),
      of("QQcestas", StartKind::CurrentFolder),
      blanks("pamcesta", 30),
      txt("cestapam", ""), txt("pstorno", ""), txt("ODKUD", ""), txt("cdos", ""), txt("cdos1", ""),
      blanks("Qkamimp", 20),
      txt("qcestapu", "\\banka\\"),
      of("qcestap1", StartKind::Root),
      txt("qprpath", ""),
      blanks("qvpcesta", 50),
  });

  // Dialog and screen protocol.
  add({
      declared("odp"),
      no("OpakVyber"), no("VyberNav"),
      declared("QSAVE"),
      no("Qpridej"),
      no("Qnavrat"),
      no("Qstorno"),
      num("qnaves", 1),
      no("Qpracden"),
      no("QQNAVRATU2"),
      no("qvistru"),
      no("qvyrad"),
      declared("haradek1"), declared("haradek2"),
      declared("QPOCRAD"),
      array("qpole", 6, 3),
  });

  // Printing.
  add({
      txt("Qnazreport", ""),
      declared("qparreport"),
      num("qpocetkop", 1),
      num("qstrstart", 1), num("qstrend", 999),
      num("Qtityfa", 1),
      no("QBEZD"),
      txt("nznacka", ""),
      txt("QPDFNAME", "Tisk.pdf"),
      txt("qslov", ""),
      blanks("qpartext", 30),
      num("qcelkemc", 0), num("qcelkemv", 0), num("qcelkem0", 0), num("qcelkem5", 0), num("qcelkemn", 0),
      num("qcelkemp", 0), num("qdph5", 0), num("qdphn", 0),
      txt("qmistonul", "---------------"),
  });

  // Selection conditions shared by lists, dialogs and outputs.
  add({
      emptyDate("datod"), today("datdo"),
      today("Qdatum"), today("dat"), today("zdatum"), today("Qmaxdat"),
      declared("datpar"),
      declared("qdatod"), declared("qdatdo"),
      num("Qndokl", 1), txt("Qcdokl", ""),
      blanks("Qtext", 30), blanks("qtext1", 30),
      no("Qbezdiakr"), no("Qpozicne"), no("qpozicne1"),
      txt("Qmd", "000.00"), txt("Qdal", "000.00"),
      txt("Qblok", " "),
      txt("Qstre", ""), txt("Qstrefil", ""), txt("Qstr", ""), txt("strefil", ""),
      blanks("Qstredi", 4),
      blanks("Qzakazka", 15), blanks("qzakazkas", 15),
      num("Qserad", 1),
      num("Qcastka", 0), num("Qcastka1", 0),
      blanks("Qucet", 1),
      num("Qporci", 0), num("Qporci1", 0), num("Qporci2", 0),
      num("qporciod", 1), num("qporcido", 999999),
      txt("Qpage", "1"),
      txt("Qdphroz", ""),
      txt("Qf3", ""),
      txt("Qblstrfil", ""),
      num("Qcheckdph", 0),
      declared("Qorder"),
      blanks("Qvarsy", 10), blanks("qvarsyv", 10), blanks("Qvars", 10),
      blanks("Qretez", 30), blanks("qretezv", 30),
      blanks("Qciucd", 22), declared("qciucdv"),
      blanks("Qmena", 4),
      num("Qdrdatum", 1), num("Qvybvse", 1), num("qdrblok", 1), num("qdrcast", 1), num("qseradfp", 1),
      declared("qdrsuma"), declared("qsetrid"), declared("qdruhuc"),
      num("Qpospl", 0),
      declared("Qbloko"), declared("qstreo"),
      declared("Qkurz"), declared("qkurzh"),
      blanks("Qkategorie", 2),
      blanks("QARE9", 6), blanks("QCO16", 2),
      txt("Qviceblok", ""), txt("qmimoblok", ""),
      txt("qprivy", ""),
      txt("Qucty", ""),
      blanks("Qvyhdrdok", 14),
      yes("Qvyhko"),
      num("qjcdf", 1), blanks("qjvazkli", 20),
      blanks("qnazev", 30),
      declared("Qkomu"), declared("Qpokladnik"),
      declared("qskupina"), declared("qinvci"),
      txt("qfil", ""), txt("qfil1", ""),
      declared("qnazblok"),
  });

  // Document entry and hand-over between screens.
  add({
      txt("Qdruhdokl", "FO"), blanks("Qdruhdok", 2),
      blanks("Qcisdokl", 6),
      blanks("Qucel", 30), blanks("qucel1", 30),
      blanks("Qcstroje", 6),
      blanks("Qvazkli", 20),
      num("qcastkazb", 0),
      num("qmnoz", 0),
      num("textucel", 0),
      txt("pomdruh", "A"),
      blanks("qpracuc", 10),
      blanks("qbankau", 6), blanks("qpoklu", 6),
      txt("qmddph", "000.00"), txt("qdaldph", "000.00"),
      declared("qgmd"), declared("qgdal"),
      blanks("qpozn", 2), blanks("qnazpok", 1), blanks("qpokl", 1),
      num("qpohl", 0), num("qzava", 0), num("Qnenulo", 1),
      num("Qstav", 0),
      num("Qodb", 0), declared("Qodbfirma"),
      today("qdatvy"),
      blanks("qpolozka", 30),
      declared("qcislo"),
      blanks("qpopis", 30),
      num("qmauhr", 0),
      blanks("qbucty", 22),
      declared("qrecno"),
      declared("qcelkemz"), declared("qcelkemd"),
      declared("qsumdph1"), declared("qsumdph2"), declared("qsumdphN"),
      declared("qzabdph22"), declared("qzabdph5"), declared("qzabdphn"), declared("qzabdph0"), declared("qzabdphc"),
      declared("qdph22"), declared("qdphc"),
      declared("qcelkem22"),
      declared("ymd"), declared("ydal"), declared("ydruh"), declared("ydatum"), declared("ycisdokl"),
      declared("yucel"), declared("ycastka"), declared("ystredisko"), declared("yvars"), declared("yblok"),
  });

  // Group reporting codes of a journal row.
  add({
      blanks("qpc6", 4), blanks("qdc8", 2), blanks("qdc8a", 2), blanks("qdc8dal", 2), blanks("qdc8dala", 2),
      blanks("qgc27", 3), blanks("qpgc28", 3), blanks("qsmd", 8), blanks("qsdal", 8),
  });

  // Default accounts of blocks and document kinds.
  add({
      txt("qnakimp", "504.00"), txt("qvynimp", "602.00"), txt("qpohimp", "311.00"), txt("qzavimp", "321.00"),
      txt("qpokimp", "211.00"), txt("qdpnimp", "343.10"), txt("qdpvimp", "343.20"), txt("qbanimp", "221.00"),
  });

  // Jobs.
  add({
      blanks("qnazevz", 25), blanks("qnazevzak", 30), blanks("qobjed", 20), blanks("qzakfiltr", 15),
      txt("qsr", "S1"),
  });

  // VAT rounding, VAT processing and its filings.
  add({
      num("qzaokc", 2),
      txt("qnazsest", ""), txt("textdetail", ""), txt("textdetail1", ""),
      num("qzaklad1", 0), num("qzaklad2", 0), num("qzaklad3", 0), num("qzakladn", 0),
      num("qdph2", 0), num("qdph3", 0),
      num("qvykdph", 1), num("qdphvyk", 1), num("qdphplat", 1),
      declared("qufo"), declared("qtypds"), declared("qtypv"),
  });

  // Cash flow, ledger and invoice-book sums.
  add({
      num("qcastkanezm", 0), declared("qveta"),
      num("celkfa", 0), num("celkfamen", 0), num("dluzi", 0),
      num("kednesku", 0), num("ke31", 0), num("ke90", 0), num("ke365", 0), num("pres365", 0),
      num("cdluzi", 0), num("cnezapl", 0), num("cnzapl", 0), num("ckednesku", 0), num("cke31", 0),
      num("cke60", 0), num("cke90", 0), num("cke361", 0), num("cpres361", 0), num("cnjizuhr", 0),
      num("cdluzim", 0), num("cnezaplm", 0), num("ckedneskum", 0), num("cke31m", 0), num("cke60m", 0),
      num("cke90m", 0), num("cke361m", 0), num("cpres361m", 0), num("cnjizuhrm", 0),
  });

  // Accounting outputs and financial statements.
  add({
      num("qoddo", 2), num("qdano", 1), num("Qanal", 1), num("Qanalvys", 2), num("qrozd", 1),
      txt("Qanaluc", "XX"), num("deluc", 6),
      no("qcentralni"), no("qvysvnitr"), no("qvysneozn"),
      blanks("qnadp", 5),
      num("qnakl", 0), num("qvyko", 0), num("qakti", 0), num("qpasi", 0),
      blanks("qpraso", 1), declared("qpraso1"),
      yes("celfir"),
      declared("detucet1"), declared("detucet2"), declared("qnakle"), declared("qvykoe"), declared("ccelkeme"),
      declared("ccelkem"), declared("qstredinaz"), declared("qanalucnaz"),
      declared("centralni"), declared("dano"), declared("anal"), declared("nenulo"), declared("analuc"),
      declared("maxim"),
      declared("soubor"), declared("soubor1"), declared("soubor2"), declared("soubor3"), declared("soubor4"),
      declared("soubor5"), declared("soubor6"), declared("soubor7"), declared("vusoub"),
      num("qdrvyka", 1), num("qpamrakt", 1), num("qpamrpas", 1), num("qpamrzis", 0),
      num("qrecnos", 0), num("qnapln", 0), num("qpuvod", 0), num("qnaznapln", 0),
      txt("qnazprom", ""), txt("qsoubnapln", ""), txt("qmucel", ""),
      no("sledo1"), no("minul1"), no("netto1"), no("mnetto1"),
  });

  // Assets.
  add({
      declared("qdan"), declared("qobdob"), declared("qrok"),
      txt("qodpsaz", ""), txt("qodpsazu", ""),
      num("qmzvysc", 0), declared("qdatu"),
  });

  // Payment orders and statement files.
  add({
      num("qaktivp", 1),
      today("qdatlik"),
      blanks("qkons", 10), blanks("qspec", 15), blanks("qdoduc", 35), blanks("qswift", 34),
      num("qgorec", 0),
      blanks("qbucet", 22), blanks("qmcbanka", 20), blanks("qpobo", 20), blanks("qbanka", 14),
      num("qmaxprik", 30), num("qaprik", 1),
      declared("qpcelkem"), declared("qcelkem"),
      of("qdatumc", StartKind::TodayDigits),
      txt("qvpzprac", " "), txt("qober", ""), txt("qnazprik", " "),
      txt("qucet1", "221"),
      today("qmdu1"), blanks("qmznk", 20), num("qvucel", 0),
      blanks("qvpbanka", 10), blanks("qvpmadat", 10), blanks("qvpdal", 10),
      blanks("qvpucet", 22), blanks("qvpubank", 4),
      declared("qmdsz"), declared("qmpcv"), declared("qmsz1"), declared("qmnz1"), declared("qmod1"),
      declared("qmok1"), declared("qmucet1"), declared("qvuok"),
  });

  // Year transfer and migration.
  add({
      no("qrokprk"), no("qrokprf"), no("qrokprm"), no("qrokprj"), no("qrokpra"), no("qrokprl"),
      date("qdatumod", 2019, 1, 1), today("qdatumdo"),
  });

  // Parameters of the installation and of the firm, with the values they
  // have while their parameter rows are missing.
  add({
      no("QADRSEEK"), no("Qtestadr"),
      // No parameter defines it: the partner list offers its further search.
      yes("QXENDO"),
      yes("Qfakt2"),
      num("Qprcifak", 1), num("Qsplpocd", 20),
      no("Qfppdf"), no("Qucetpok"),
      yes("QFAZDODE"),
      no("QJENFAK"),
      yes("Qvybdh"), no("QVYBDO"),
      no("QZAKAZKY"),
      num("Qdeluc", 6),
      no("Qdphkpgm"), emptyDate("QdphKONOD"), date("QdphKONDO", 2099, 12, 31),
      no("Qhotdokpv"),
      no("qfokoza"), no("qfandoda"),
      txt("qkonsym", "0308"),
  });
  return d;
}

}  // namespace

// The same table for every caller, handed out by const reference: callers cannot alter a start
// value, and the reference stays valid until the program's static objects are destroyed. Whatever
// depends on the session is left to startValue, so nothing here has to be rebuilt for another
// session.
const std::vector<SharedDefault>& sharedDefaults() {
  // Built at the first call, and by one thread even if several arrive together, as the language
  // guarantees for a local static. Being local, it also does not depend on the order in which
  // globals of different source files are initialised.
  static const std::vector<SharedDefault> all = build();
  return all;
}

}  // namespace obr::shell
