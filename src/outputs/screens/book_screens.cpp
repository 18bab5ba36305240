/*
 * Builds the condition forms and the list screen for the account book and the machine-costs book,
 * and runs the two programs that open them. Control and data pass through the session's shared
 * values: a form binds its fields to them, the program reads them back once the form is gone, has
 * the book built into the work table soubor, and BookList takes its headings and balances from the
 * same values. So the values and the table have to be ready before a BookList is constructed. The
 * list closes soubor when it is destroyed. The flags vybernav and opakvyber tell the programs how
 * a screen was left.
 */
#include "outputs/screens/book_screens.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "journal/screens/pick_lists.h"
#include "outputs/account_book.h"
#include "outputs/output_conditions.h"
#include "outputs/output_reports.h"
#include "outputs/profit_loss_sheet.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::outputs::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {
// Compared with qmain when eioddouc opens: only on a match is the EUR check box shown. Elsewhere
// the user cannot tick it, so OK stores false in qeur.
inline constexpr int kKuprevina = 436;
}

// ---- conditions of the account book --------------------------------------------

eioddouc::eioddouc(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eioddouc", parent) {
  SharedValues& v = session.values();
  const bool en = english(v);
  db::Table& rozvrh = journal::ui::listTable(session, "rozvrh", "ucet");
  db::Table& stredi = journal::ui::listTable(session, "stredi", "stredisko");
  auto* layout = new QGridLayout(this);
  // The row number is incremented on the last widget of each line, so the widgets before it share
  // that line. A widget added after the increment lands on the next line.
  int row = 0;
  layout->addWidget(new textnavod(this, "lblNavod", en ? "From date -  till date"
                                                      : QStringLiteral("Vlož období jako rozsah datumů od-do")),
                    row++, 0, 1, 4);
  layout->addWidget(new obr::ui::text(this, "lblOd", en ? "From date" : QStringLiteral("Datum od:")), row, 0);
  from_ = new cntdatumovka(session, this, "cntDatod");
  from_->bind(bindValue(v, "datod"));
  layout->addWidget(from_, row, 1);
  layout->addWidget(new obr::ui::text(this, "lblDo", en ? "Till" : QStringLiteral("do:")), row, 2);
  to_ = new cntdatumovka(session, this, "cntDatdo");
  to_->bind(bindValue(v, "datdo"));
  layout->addWidget(to_, row++, 3);
  layout->addWidget(new obr::ui::text(this, "lblUcet", en ? "number of account" : QStringLiteral("Číslo účtu:")), row,
                    0);
  // The second column follows the language, nazeve in English and nazev otherwise, while the
  // centre list further down shows nazev in both.
  account_ = journal::ui::listOf(this, "cboUcet", rozvrh, "ucet", en ? "nazeve" : "nazev");
  account_->setToolTip(QStringLiteral("Číslo účtu podle účtového rozvrhu"));
  account_->bind(journal::ui::bindPicked(v, "cucet", rozvrh, "ucet"));
  layout->addWidget(account_, row++, 1, 1, 3);
  // The last hint states a rule kept by open_eiuen: an empty account prints the whole book and no
  // list is opened.
  for (const char* t : {"1. Vyber číslo účtu", "2. Odstraň analytiku, pokud chceš synt.účet", "prázdný účet = celá kniha"})
    layout->addWidget(new textnavod(this, "", QString::fromUtf8(t)), row++, 1, 1, 3);
  layout->addWidget(new obr::ui::text(this, "lblStredisko", en ? "centre" : QStringLiteral("Středisko:")), row, 0);
  centre_ = journal::ui::listOf(this, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->setToolTip(QStringLiteral("vyber středisko"));
  centre_->bind(bindValue(v, "qstre"));
  // The binding covers qstre alone. The filter made from the centre lives in qstrefil, so each
  // choice has to run centreLeft as well.
  connect(centre_, &obcombo::chosen, this, &eioddouc::centreLeft);
  layout->addWidget(centre_, row++, 1);
  layout->addWidget(new obr::ui::text(this, "lblText", en ? "Detail" : QStringLiteral("Text:")), row, 0);
  text_ = new get(this, "txtText");
  text_->setToolTip(QStringLiteral("Text, který se má vyhledat v popisu dokladů"));
  // The same width as the 30 blanks with which open_eiuen fills qretez before its loop.
  text_->setMaxLength(30);
  text_->bind(bindValue(v, "qretez"));
  layout->addWidget(text_, row++, 1, 1, 3);
  // This field is not bound to a shared value; the OK action copies its state into qeur.
  euro_ = new obcheck(this, "chkEur", QStringLiteral("Výpis v EUR"));
  layout->addWidget(euro_, row++, 1);
  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, "cmdOk");
  ok_->setText(QStringLiteral("O&K"));
  // The dates are checked first: with a start after the end the message is shown and the default
  // action is skipped, so neither qeur nor the flags of the loop are touched by this click.
  ok_->setAction([this] {
    if (startAfterEnd(this->session().values())) {
      zprava(this->session(), kStartAfterEnd, true);
      return;
    }
    // Has to be stored before the default action, because the loop goes on from there and the
    // list's print button picks its report by qeur.
    this->session().values().set("qeur", euro_->isChecked());
    ok_->defaultAction();
  });
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  back_->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons, row, 0, 1, 4);
}

// Writes the centre and the filter derived from it together. Code that changes qstre alone would
// leave the book filtered by the earlier centre.
void eioddouc::centreLeft() {
  const std::string typed = centre_->value().toStdString();
  session().values().set("qstre", typed);
  session().values().set("qstrefil", centreFilterOf(typed));
}

void eioddouc::init() {
  SharedValues& v = session().values();
  setWindowTitle(english(v) ? QStringLiteral("Insert date and number of account")
                            : QStringLiteral("Vložení období a čísla účtu"));
  // The centre starts empty at every opening, and is emptied before the refresh so that the bound
  // list does not bring back the choice of the previous pass. The loop has already reset qstrefil,
  // so the two agree.
  v.set("qstre", std::string());
  refreshForm();
  euro_->setVisible(v.number("qmain") == Decimal(kKuprevina));
}

// ---- the lists ---------------------------------------------------------------------

BookList::BookList(Session& session, ScreenHost& host, bool machine, QWidget* parent)
    : formular(session, host, machine ? "eiknihas" : "eiknihaf", parent), machine_(machine), viewer_(openInDesktop) {
  // Headings and balances are read from the shared values once, here. Values changed later do not
  // reach the labels, so the caller must store the results before it constructs the list.
  SharedValues& v = session.values();
  const bool en = english(v);
  // The account book keeps Czech column headings even when its labels are English. The machine
  // book follows qmutace: "C" or blank gives Czech, and "E " is trimmed to "E" and gives English.
  const bool czechGrid = !machine || text::trim(v.text("qmutace")) == "C" || text::trim(v.text("qmutace")).empty();
  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  if (machine) {
    head->addWidget(new obr::ui::text(this, "lblStroj", QStringLiteral("Číslo stroje")));
    head->addWidget(new textmodry(this, "lblQcstroje", q(std::string(text::trim(v.text("Qcstroje"))))));
  } else {
    head->addWidget(new obr::ui::text(this, "lblUcet", en ? "Account" : QStringLiteral("Účet:")));
    head->addWidget(new textmodry(this, "lblCucet", q(std::string(text::trim(v.text("cucet"))))));
    head->addWidget(new textmodry(this, "lblCnazev", q(std::string(text::trimRight(v.text("cnazev"))))));
    head->addWidget(new obr::ui::text(this, "lblStr", en ? "centre" : QStringLiteral("Středisko")));
    head->addWidget(new textmodry(this, "lblQstre", q(std::string(text::trimRight(v.text("qstre"))))));
  }
  head->addStretch();
  // The book's own period, not the heading another output left in `qnadp`.
  head->addWidget(new textbold(this, "lblNadp", q(bookPeriodHeading(v))));
  layout->addLayout(head);

  // The work table must already be open under this alias, as the grid is built directly over it.
  db::Table& soubor = session.data().get("soubor");
  grid_ = new obgrid(soubor, this, "grdKniha");
  grid_->setRecordMark(true);
  // Makes a column function that looks the field up in the row's own structure and formats it with
  // two decimals. The function keeps only the pointer to the name, so pass a string literal, which
  // outlives the grid.
  auto amount = [](const char* field) {
    return [field](const db::Row& r) { return db::Value(r.number(r.structure().require(field)).format(2)); };
  };
  auto heading = [czechGrid](const char* cz, const char* english) {
    return czechGrid ? QString::fromUtf8(cz) : QString::fromUtf8(english);
  };
  // Both books show the same fields in a different order: here the machine number leads and the
  // balance comes last, while in the account book the balance follows the credit and the machine
  // number comes last. headingClicked counts on these positions, so a column inserted before the
  // document number has to be allowed for there.
  if (machine) grid_->addColumn(QStringLiteral("Č.stroje"), "cstroje", 60);
  grid_->addColumn(heading("Datum", "DATE"), "datum", 80);
  grid_->addColumn(heading("Doklad", "DOCUMENT"), "druhdok", 50);
  grid_->addColumn(heading("Číslo", "Number"), "cisdokl", 60);
  grid_->addColumn(heading("Účel", "DETAIL"), "popis", 220);
  grid_->addColumn(heading("MD", "DEBIT"), amount("smd"), 100);
  grid_->addColumn(heading("DAL", "CREDIT"), amount("sdal"), 100);
  if (!machine) grid_->addColumn(heading("Zůstatek", "BALANCE"), amount("kzusta"), 110);
  grid_->addColumn(heading("Účet", "ACCOUNT"), "ucet", 80);
  grid_->addColumn(heading("Středisko", "CENTRE"), "stredisko", 60);
  if (machine)
    grid_->addColumn(heading("Zůstatek", "BALANCE"), amount("kzusta"), 110);
  else
    grid_->addColumn(QStringLiteral("Č.stroje"), "cstroje", 60);
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this, &BookList::headingClicked);
  layout->addWidget(grid_, 1);

  // The balances: the opening with its label by the side of the book's kind.
  const bool debitSide = growthOf(v.text("pomdruh")) == Growth::Debit;
  auto* totals = new QGridLayout;
  totals->addWidget(new obr::ui::text(this, "lblCelkem", en ? "Total debet and credit" : QStringLiteral("Celkem MD a DAL:")),
                    0, 0);
  totals->addWidget(new textmodry(this, "lblCmd", q(v.number("cmd").format(2))), 0, 1);
  totals->addWidget(new textmodry(this, "lblCdal", q(v.number("cdal").format(2))), 0, 2);
  openingLabel_ = new obr::ui::text(this, "lblPocatek", en ? "Initial balance" : QStringLiteral("Počáteční zůstatek:"));
  openingLabel_->setVisible(debitSide);
  totals->addWidget(openingLabel_, 1, 0);
  // Grid column 1 lies under the debit total and column 2 under the credit total. A book that
  // grows on the debit side has both its balances in column 1, any other book in column 2.
  totals->addWidget(new textmodry(this, "lblCzustatek", q(v.number("czustatek").format(2))), 1, debitSide ? 1 : 2);
  totals->addWidget(new obr::ui::text(this, "lblKonec", en ? "Final balance" : QStringLiteral("Konečný zůstatek:")), 2, 0);
  totals->addWidget(new textmodry(this, "lblKzustatek", q(v.number("kzustatek").format(2))), 2, debitSide ? 1 : 2);
  layout->addLayout(totals);

  auto* row = new QHBoxLayout;
  // Each button goes into buttons_ as well as into the layout, because buttonNamed searches only
  // that vector.
  auto keep = [this, row](QPushButton* b) {
    buttons_.push_back(b);
    row->addWidget(b);
  };
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  excel->setAction([this] {
    SharedValues& values = this->session().values();
    // The sheet's values are read at the click, with the machine number taking the place of the
    // account. The viewer is also looked up at that moment, so one given by setViewer after
    // construction is used.
    BookSheetValues sheet{machine_ ? values.text("Qcstroje") : values.text("cucet"), values.text("cnazev"),
                          values.number("czustatek"), values.number("cmd"), values.number("cdal"),
                          values.number("kzustatek"), machine_};
    showSheet(this->session(),
              writeBookWorkbook(this->session().data().get("soubor"), values, sheet,
                                sheetFile(this->session(), machine_ ? "naklady_stroje.xlsx" : "ucetni_kniha.xlsx")),
              viewer_);
    grid_->refresh();
  });
  keep(excel);
  auto* exportB = new buttonexport(session, this, "cmdExport");
  exportB->setAction([this, exportB] {
    // The default export is given no table, so soubor has to be the selected one before it runs.
    this->session().data().select("soubor");
    exportB->defaultAction();
  });
  keep(exportB);
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setToolTip(QStringLiteral("Tisk všech vybraných záznamů"));
  tisk->setAction([this] {
    db::Table& t = this->session().data().get("soubor");
    // A machine book without visible rows gets one blank row, so that the report has a record to
    // run over. The account book is printed as it is.
    if (machine_ && t.countVisible() == 0) {
      t.appendBlank();
      (void)t.commit();
    }
    const bool eur = this->session().values().logical("qeur");
    // The machine book is decided first, so qeur makes a difference for the account book only.
    this->session().values().set("qnazreport",
                                 std::string(machine_ ? kMachineBookReport : eur ? kAccountBookEuroReport
                                                                                 : kAccountBookReport));
    this->session().data().select("soubor");
    // Moves the record of the very table the grid shows, which is why the grid is refreshed after
    // the dialog.
    t.goTop();
    tiskset dialog(this->session(), this->host());
    this->host().open(dialog);
    grid_->refresh();
  });
  keep(tisk);
  auto* navrat = new buttonnavrat(session, this, "cmdNavrat");
  navrat->setText(en ? "Return" : QStringLiteral("Návrat"));
  keep(navrat);
  keep(new buttonkonec(session, this, "cmdKonec"));
  layout->addLayout(row);
  // The title bar offers no close button, so that the user leaves by the row's own buttons;
  // open_eiuen reads opakvyber afterwards to decide on another pass.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
}

// The list closes the table it shows, unless that has been done already. In open_eiuen it is
// destroyed at the end of its block, before another pass can build the next book.
BookList::~BookList() {
  if (session().data().isOpen("soubor")) session().data().close("soubor");
}

void BookList::init() {
  setWindowTitle(outputCaption(session().values(), "Prohlížení knihy  -  ", "View book of accounts - "));
  session().data().select("soubor");
  // Only the account book opens maximized.
  if (!machine_) setWindowState(windowState() | Qt::WindowMaximized);
}

// Gives null when no button in the row has that object name, so the result needs a test.
QPushButton* BookList::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

void BookList::headingClicked(int column) {
  db::Table& t = session().data().get("soubor");
  // The machine number column shifts the others by one. In the account book columns 0, 1 and 2
  // mean date order, document order and the gap search; in the machine book they are 1, 2 and 3. A
  // click on another heading changes no order and only refreshes the grid.
  const int first = machine_ ? 1 : 0;
  if (column == first) t.setOrder("datum");
  if (column == first + 1) t.setOrder("druhdok");
  if (column == first + 2) findNumberingGap(t);
  grid_->refresh();
  grid_->setFocus();
}

// ---- conditions of the machine-costs book ---------------------------------------

eioddous::eioddous(Session& session, ScreenHost& host, QWidget* parent) : formular(session, host, "eioddous", parent) {
  SharedValues& v = session.values();
  const bool en = english(v);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new textnavod(this, "lblNavod", en ? "From date -  till date"
                                                      : QStringLiteral("Vlož období jako rozsah datumů od-do")),
                    0, 0, 1, 4);
  layout->addWidget(new obr::ui::text(this, "lblOd", en ? "From date" : QStringLiteral("Datum od:")), 1, 0);
  // The date fields need no members: the open function reads the bound values datod and datdo, not
  // the widgets.
  auto* from = new cntdatumovka(session, this, "cntDatod");
  from->bind(bindValue(v, "datod"));
  layout->addWidget(from, 1, 1);
  layout->addWidget(new obr::ui::text(this, "lblDo", en ? "Till" : QStringLiteral("do:")), 1, 2);
  auto* to = new cntdatumovka(session, this, "cntDatdo");
  to->bind(bindValue(v, "datdo"));
  layout->addWidget(to, 1, 3);
  layout->addWidget(new obr::ui::text(this, "lblStroj", QStringLiteral("Číslo stroje:")), 2, 0);
  machine_ = new get(this, "txtCstroje");
  machine_->setMaxLength(6);
  machine_->bind(bindValue(v, "Qcstroje"));
  layout->addWidget(machine_, 2, 1);
  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, "cmdOk");
  ok_->setAction([this] {
    // The same check as in eioddouc, but nothing has to be copied afterwards, since every field of
    // this form is bound.
    if (startAfterEnd(this->session().values())) {
      zprava(this->session(), kStartAfterEnd, true);
      return;
    }
    ok_->defaultAction();
  });
  back_ = new buttonnavrat(session, this, "cmdNavrat");
  back_->setText(en ? "Return" : QStringLiteral("Návrat"));
  back_->setToolTip(QStringLiteral("Návrat na předchozí formulář"));
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons, 3, 0, 1, 4);
}

void eioddous::init() {
  // Emptied before the refresh, so the form does not offer the machine number of an earlier run.
  session().values().set("Qcstroje", std::string());
  refreshForm();
}

// ---- the loops ---------------------------------------------------------------------

int open_eiuen(Session& s, ScreenHost& host) {
  SharedValues& v = s.values();
  // Set once, ahead of the loop, so the search text survives from pass to pass, whereas the values
  // set inside the loop start anew each time.
  v.set("qretez", std::string(30, ' '));
  db::Table& rozvrh = s.data().get("rozvrh");
  for (;;) {
    v.set("qstrefil", std::string(" "));
    // Both flags are cleared before the form opens, so what they hold afterwards comes from this
    // pass. The pass goes on only with opakvyber set and vybernav still clear.
    v.set("opakvyber", false);
    v.set("vybernav", false);
    v.set("qeur", false);
    v.set("celfir", true);
    // Offers the account on which the chart stands. With the chart past its end the field is
    // empty, which amounts to offering the whole book.
    v.set("cucet", rozvrh.eof() ? std::string() : rozvrh.text("ucet"));
    {
      eioddouc form(s, host);
      host.open(form);
    }
    if (v.logical("vybernav") || !v.logical("opakvyber")) break;
    const std::string typed(text::trim(v.text("cucet")));
    db::Table& denik = s.data().get("denik");
    // The entry is already trimmed, so its first three characters are empty only when the entry
    // itself is: "" goes to the whole book, while "21" yields "21" and continues to the single
    // account.
    if (typed.substr(0, std::min<std::size_t>(3, typed.size())).empty()) {
      AccountBookConditions c = readAccountBookConditions(v);
      // A null result means there is nothing to print or close, and the branch goes straight on to
      // moving the chart.
      if (db::Table* kniha = buildWholeBook(s, rozvrh, denik, c, s.firmFolder())) {
        v.set("qnazreport", std::string(kWholeBookReport));
        s.data().select("kniha");
        kniha->goTop();
        {
          tiskset dialog(s, host);
          host.open(dialog);
        }
        // The dialog's block has ended by now, so the table is closed only after the dialog is
        // destroyed.
        s.data().close("kniha");
      }
      // Going to the last record and one further puts the chart at its end, so the next run of
      // this program offers an empty account again.
      rozvrh.goBottom();
      rozvrh.skip(1);
      break;
    }
    // Has to be stored before the conditions are read, because readAccountBookConditions takes
    // them from the shared values.
    v.set("cucet", chosenBookAccount(typed, rozvrh.eof() ? std::string() : rozvrh.text("ucet")));
    AccountBookConditions c = readAccountBookConditions(v);
    zprava(s, "Sestavuji účet " + c.account);
    const AccountBook b = buildAccountBook(s, rozvrh, denik, c, s.firmFolder());
    // An account that was not found ends the whole loop after the message, not just this pass.
    if (!b.found) {
      zprava(s, "Účet " + c.account + " neexistuje !!!", true);
      break;
    }
    // Hands the result over to BookList, whose constructor reads these names. The account is
    // replaced by the one the build settled on.
    v.set("cucet", b.account);
    v.set("pomdruh", b.kind);
    v.set("cnazev", b.name);
    v.set("czustatek", b.opening);
    v.set("kzustatek", b.closing);
    v.set("cmd", b.debit);
    v.set("cdal", b.credit);
    // The conditions form left this flag true, or the pass would have ended above. Without
    // clearing it, every way of closing the list would start another pass.
    v.set("opakvyber", false);
    {
      BookList list(s, host, false);
      host.open(list);
    }
    if (!v.logical("opakvyber")) break;
  }
  // The result is the same for every way out, the return from the conditions form included.
  return QDialog::Accepted;
}

int open_eiknihas(Session& s, ScreenHost& host) {
  SharedValues& v = s.values();
  v.set("vybernav", false);
  {
    eioddous form(s, host);
    host.open(form);
  }
  // Only vybernav is tested here, as there is no loop: the conditions are asked for once, and
  // going back ends the program with Rejected.
  if (v.logical("vybernav")) return QDialog::Rejected;
  // The form is gone by now; its dates and machine number are taken from the shared values to
  // which they were bound.
  buildMachineBook(s, s.data().get("denik"), v.date("datod"), v.date("datdo"), v.text("Qcstroje"), s.firmFolder());
  BookList list(s, host, true);
  return host.open(list);
}

}  // namespace obr::outputs::ui
