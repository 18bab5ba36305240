/*
 * Shows one partner's invoices from the working table `soubor1`, with totals, row colours and
 * buttons that print, remind, correct or reassign. The table must be open before the screen is
 * built, and the screen closes it when destroyed. The constructor reads the book, the language and
 * the reference day once and builds everything from them. Button actions run through `addButton`,
 * which refreshes the list afterwards. Actions that write to the firm's tables check the user's
 * right again and leave `soubor1` selected when they have finished their work.
 */
#include "ledger/screens/partner_detail_screen.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/editions.h"
#include "data/open.h"
#include "invoices/issued/printable.h"
#include "journal/screens/small_dialogs.h"
#include "ledger/partner_detail_writes.h"
#include "ledger/partner_letters.h"
#include "ledger/partner_ledger_table.h"
#include "outputs/partner_numbers.h"
#include "runtime/db/keep_place.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::ledger::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The legend labels in the constructor repeat the first two colours as style sheet text, so a
// change here must be made there too.
const QColor kOverdue(254, 233, 235), kNotDue(236, 255, 245), kPaid(255, 255, 255);
const QString kComing = QStringLiteral("Připravuje se");

bool english(const SharedValues& v) { return v.exists("qmutace") && text::trim(v.text("qmutace")) == "E"; }
QString q(const std::string& s) { return QString::fromStdString(s); }
QString amount(const Decimal& d) { return q(d.format(2)); }
Date sharedDate(const SharedValues& v, const char* name) { return v.exists(name) ? v.date(name) : Date(); }
// A missing value, or one that does not convert to a whole number, counts as 0.
int whole(const SharedValues& v, const char* name) {
  return v.exists(name) ? static_cast<int>(v.number(name).toInt64().value_or(0)) : 0;
}
// Unlike the other reads here, the text comes back untrimmed; callers trim it before comparing.
std::string sharedText(const SharedValues& v, const char* name) { return v.exists(name) ? v.text(name) : std::string(); }

// Fields the table does not have become zero or an empty date, so the tints, the totals and the
// days column can use one record whatever columns `soubor1` was made with.
ListedRow listedOf(const db::Row& r) {
  const db::Structure& st = r.structure();
  auto n = [&](const char* f) { return st.has(f) ? r.number(st.indexOf(f)) : Decimal(); };
  auto d = [&](const char* f) { return st.has(f) ? r.date(st.indexOf(f)) : Date(); };
  return {.celkem = n("celkem"), .jizuhr = n("jizuhr"), .nezapl = n("nezapl"), .mencastka = n("mencastka"),
          .menjizuhr = n("menjizuhr"), .datspl = d("datspl"), .datzapl = d("datzapl")};
}

// Opens the print dialog over `soubor1` with the template `Qnazreport` names.
void printOver(Session& s, ScreenHost& host, db::Predicate condition = nullptr) {
  s.values().set("qnazreport", sharedText(s.values(), "Qnazreport"));
  s.data().select("soubor1");
  tiskset dialog(s, host);
  // Only the list print passes a condition; the letters and reminders print without one.
  if (condition) dialog.setCondition(std::move(condition));
  host.open(dialog);
}

}  // namespace

// The book is fixed here for the life of the screen: "P" means received invoices, and anything
// else, a missing value included, means issued ones. Later changes of `qprivy` do not switch the
// columns or buttons already built.
eivydhv1::eivydhv1(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : formular(session, host, "eivydhv1", parent),
      book_(text::trim(sharedText(session.values(), "qprivy")) == "P" ? Book::Received : Book::Issued),
      links_(std::move(links)) {
  SharedValues& v = session.values();
  const bool en = english(v);
  const bool customers = issued();
  auto tr = [en](const char* cz, const char* english) { return QString::fromUtf8(en ? english : cz); };
  setAskOnRelease(false);
  const std::string firm = std::string(text::trimRight(sharedText(v, "qfirma"))) + " " +
                           std::string(text::trim(sharedText(v, "qqrok")));
  caption_ = q((en ? (customers ? "ISSUED INVOICES - " : "RECEIVED INVOICES - ") : " Saldo detail - ") + firm);

  db::Table& soubor1 = session.data().get("soubor1");
  session.data().select("soubor1");
  // The days column and the row tints capture this day by value, so an open list keeps judging by
  // the day it started with even if `datdo` changes.
  const Date day = sharedDate(v, "datdo");
  const bool ipra = data::customerNumber(session) == data::customer::ipra;

  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(soubor1, this, "grdDetail");
  const db::Structure& st = soubor1.structure();
  // A null `field` marks the computed days column, and a null `english` keeps the Czech heading in
  // both languages.
  struct Column {
    const char* heading;
    const char* field;
    const char* english;
  };
  std::vector<Column> columns = {{"Blok", "blok", "book"},
                                 {"Číslo faktury", ipra ? "vars" : "porci", "number"},
                                 {"Predmet", "predmet", "description"},
                                 {"Vystaveno", "datvy", customers ? "issued date" : "received date"},
                                 {"Splatnost", "datspl", "due date"},
                                 {"Uhrazeno", "datzapl", "paid date"},
                                 {"Celkem", "celkem", "total"},
                                 {"Neuhrazeno", "nezapl", "not yet paid"},
                                 {"Již uhrazeno", "jizuhr", "paid"},
                                 {"dni po spl.", nullptr, nullptr},
                                 {"dodavatel", "dodal", nullptr},
                                 {"Měna", "mena", nullptr},
                                 {"Částka v měně", "mencastka", nullptr},
                                 {"Již uhr. v měně", "menjizuhr", nullptr}};
  // The digit is found by byte position: in UTF-8 the "í" takes two bytes, so in "Upomínka 1" the
  // letters fill bytes 0 to 8, the space is byte 9 and the digit byte 10. Rewording these headings
  // means changing that index as well.
  if (customers)
    for (const char* h : {"Upomínka 1", "Upomínka 2", "Upomínka 3"})
      columns.push_back({h, h[10] == '1' ? "datu1" : h[10] == '2' ? "datu2" : "datu3", nullptr});
  // A column whose field the table lacks is left out without a message, so later columns move left
  // and a fixed position cannot be relied on; `columnOf` searches by heading instead.
  for (const Column& c : columns) {
    const QString heading = QString::fromUtf8(en && c.english ? c.english : c.heading);
    if (!c.field)
      grid_->addColumn(heading, [day](const db::Row& r) { return db::Value(daysAfterDue(listedOf(r), day)); });
    else if (st.has(c.field))
      grid_->addColumn(heading, c.field);
  }
  // Only the first nine columns are tinted, which with all fields present runs from "Blok" (0) to
  // "Již uhrazeno" (8) and leaves the days column (9) plain. A column inserted among them needs
  // the bound moved.
  grid_->tableModel().setStyler([day](const db::Row& r, int column) {
    CellStyle look;
    if (column < 0 || column >= 9) return look;
    switch (rowTint(listedOf(r), day)) {
      case RowTint::Overdue: look.background = kOverdue; break;
      case RowTint::NotDue: look.background = kNotDue; break;
      case RowTint::Paid: look.background = kPaid; break;
    }
    return look;
  });
  layout->addWidget(grid_, 1);

  // The totals, once, over what the list shows as it opens.
  std::vector<ListedRow> rows;
  {
    // Reading the rows moves the table's position, which the list shares; the guard puts it back
    // at the end of this block.
    db::KeepPlace keep(soubor1);
    for (bool ok = soubor1.goTop(); ok; ok = soubor1.skip(1)) rows.push_back(listedOf(soubor1.row()));
  }
  const DetailTotals t = detailTotalsOf(rows);
  auto* totals = new QGridLayout;
  int row = 0;
  // Adds one caption and value per grid row and then advances `row`, so after a call the row just
  // filled is `row - 1`. The caption label gets the value's name with "Popis" added.
  auto pair = [&](const char* name, const QString& caption, const QString& value) {
    auto* label = new obr::ui::text(this, QString::fromLatin1(name) + "Popis", caption);
    totals->addWidget(label, row, 0);
    QLabel* shownValue = shown(name, value);
    totals->addWidget(shownValue, row++, 1);
    return std::pair{label, shownValue};
  };
  pair("lblKdatumu", tr("K datumu :", "Till the date"), q(day.format()));
  pair("lblVystaveno", customers ? tr("Vystaveno", "Total issued") : tr("Přijato", "Total received"), amount(t.issued));
  pair("lblZaplaceno", tr("Zaplaceno", "Paid"), amount(t.paid));
  pair("lblCastecne", tr("Částečně uhrazeno", "Partly paid"), amount(t.partlyPaid));
  pair("lblNezaplaceno", tr("Nezaplaceno", "Not paid"), amount(t.unpaid));
  auto [currencyLabel, currency] = pair("lblVmene", QStringLiteral("V měně"), amount(t.inCurrency));
  QLabel* currencyUnpaid = shown("lblVmeneNezapl", amount(t.inCurrencyUnpaid));
  // The unpaid currency amount goes beside the total just added, in a third cell of the same row,
  // because `pair` has already moved on.
  totals->addWidget(currencyUnpaid, row - 1, 2);
  // All three labels depend on one test, so the currency line is shown or hidden as a whole.
  for (QLabel* l : std::initializer_list<QLabel*>{currencyLabel, currency, currencyUnpaid}) l->setVisible(t.showCurrency());
  const std::string blocks(text::trim(sharedText(v, "qciucd")));
  auto [blockLabel, block] = pair("lblBlok", tr("Blok :", "Book"), q(blocks));
  // The block line appears only when the ledger was narrowed by `qciucd`.
  blockLabel->setVisible(!blocks.empty());
  block->setVisible(!blocks.empty());
  auto* legend = new QVBoxLayout;
  auto* red = new obr::ui::text(this, "lblPosplat", tr("Po splatnosti", "After due date"));
  red->setStyleSheet(QStringLiteral("background-color: rgb(254,233,235)"));
  auto* green = new obr::ui::text(this, "lblNezapl", tr("Nezaplacené", "Not paid"));
  green->setStyleSheet(QStringLiteral("background-color: rgb(236,255,245)"));
  legend->addWidget(red);
  legend->addWidget(green);
  auto* middle = new QHBoxLayout;
  middle->addLayout(totals);
  middle->addStretch();
  middle->addLayout(legend);
  layout->addLayout(middle);

  // The buttons.
  auto* buttonRow = new QHBoxLayout;
  // The right grows with the number: 2 is enough for corrections and for recording reminder dates,
  // while the sheet and "cmdZrus" need 3.
  const int right = session.right();
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  addButton(tisk, [this] { printList(); });
  if (customers) {
    const char* captions[] = {"Upomínky I", "Upomínky II", "Upomínky III"};
    const char* englishCaptions[] = {"Reminder I.", "Reminder II.", "Reminder III."};
    for (int k = 1; k <= 3; ++k) {
      auto* b = new tlacitko(this, QStringLiteral("cmdUpom%1").arg(k), tr(captions[k - 1], englishCaptions[k - 1]));
      b->setToolTip(QStringLiteral("vystavení dokladu"));
      // `k` is captured by value, since the loop variable is gone by the time the button is
      // clicked.
      addButton(b, [this, k] { remind(k); });
    }
    auto* correction = new tlacitko(this, "cmdOprava", tr("Fakturace - oprava", "Invoices correction"));
    correction->setToolTip(QStringLiteral("vystavení dokladu"));
    // The issuing form stores the correction: it is for those who may enter data.
    correction->setEnabled(right >= 2 && links_.has(kIssuingForm));
    if (!links_.has(kIssuingForm)) correction->setToolTip(kComing);
    addButton(correction, [this] { correctInvoice(); });
  }
  auto* acknowledgement = new tlacitko(this, "cmdUznani", QStringLiteral("Potvrzení uznání závazků"));
  acknowledgement->setToolTip(QStringLiteral("vystavení dokladu"));
  addButton(acknowledgement, [this] { acknowledge(); });
  auto* saldo = new tlacitko(this, "cmdSaldo", QStringLiteral("Saldo tisk"));
  saldo->setEnabled(links_.has(kBalanceDates));
  if (!links_.has(kBalanceDates)) saldo->setToolTip(kComing);
  addButton(saldo, [this] { balance(); });
  auto* excel = new buttonexcel(session, this, "cmdExcel");
  excel->setEnabled(right >= 3 && links_.has(kPartnerDetailSheet));
  if (!links_.has(kPartnerDetailSheet)) excel->setToolTip(kComing);
  addButton(excel, [this] {
    // The sheet's opener works on whichever table is current, so `soubor1` is selected just before
    // it is called.
    this->session().data().select("soubor1");
    links_.open(kPartnerDetailSheet, this->session(), this->host());
  });
  auto* exportB = new buttonexport(session, this, "cmdExport");
  addButton(exportB, [this, exportB] {
    this->session().data().select("soubor1");
    exportB->defaultAction();
  });
  auto* zrus = new buttonzrus(session, this, "cmdZrus");
  zrus->setEnabled(right >= 3);
  addButton(zrus, [this, zrus] {
    this->session().data().select("soubor1");
    zrus->defaultAction();
  });
  const int qmain = data::customerNumber(session);
  auto* adresar = new tlacitko(this, "cmdAdresar", tr("Adresář", "Address book"));
  // Being shown and being enabled are separate rules: a user without sufficient right can see the
  // button but not use it.
  adresar->setVisible(reassignmentShown(v, qmain));
  adresar->setEnabled(mayReassign(v, qmain, right));
  addButton(adresar, [this] { reassign(); });
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  // This button bypasses `addButton` and keeps its own click, so no list refresh follows an action
  // that ends the screen. Joining `buttons_` still gives it a place in the row, which follows the
  // order of that list.
  buttons_.push_back(konec);
  for (QPushButton* b : buttons_) buttonRow->addWidget(b);
  layout->addLayout(buttonRow);
}

void eivydhv1::init() {
  setWindowTitle(caption_);
  // The detail may be closed from its title bar as well as by "Konec".
  setWindowFlag(Qt::WindowCloseButtonHint, true);
}

// The working table belongs to the screen once it is open. After this, `open_eivydhv1` refuses to
// open until `soubor1` has been made again.
eivydhv1::~eivydhv1() {
  if (session().data().isOpen("soubor1")) session().data().close("soubor1");
}

// Wraps an action so that the list is redrawn and gets the focus back after it, whatever the
// action changed. A StandardButton receives the wrapped action through `setAction`, and its
// callers invoke `defaultAction` themselves where the built-in behaviour is wanted; other buttons
// are connected to `clicked`.
void eivydhv1::addButton(QPushButton* b, std::function<void()> action) {
  auto run = [this, action = std::move(action)] {
    action();
    grid_->refresh();
    grid_->setFocus();
  };
  if (auto* standard = qobject_cast<StandardButton*>(b))
    standard->setAction(run);
  else
    connect(b, &QPushButton::clicked, this, run);
  buttons_.push_back(b);
}

// Each value label is also recorded under its object name, which is how `valueLabel` finds it; a
// repeated name would replace the earlier entry.
QLabel* eivydhv1::shown(const char* name, const QString& caption) {
  auto* label = new textmodry(this, QString::fromLatin1(name), caption);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  values_[label->objectName()] = label;
  return label;
}

QPushButton* eivydhv1::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

QLabel* eivydhv1::valueLabel(const QString& name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? nullptr : it->second;
}

// Headings are compared as displayed, so the language matters: "Celkem" is found in Czech, but in
// English that column is headed "total" and the search gives -1.
int eivydhv1::columnOf(const QString& heading) const {
  const QAbstractItemModel* m = grid_->model();
  for (int c = 0; c < m->columnCount(); ++c)
    if (m->headerData(c, Qt::Horizontal).toString() == heading) return c;
  return -1;
}

void eivydhv1::printList() {
  SharedValues& v = session().values();
  const int qserad = whole(v, "Qserad");
  const bool anyNonZero = anyNonZeroTotalPrinted(data::customerNumber(session()));
  v.set("Qnazreport", std::string("eisaldet"));
  db::Table& soubor1 = session().data().get("soubor1");
  // The field's index is looked up once, before the print, so the condition does not search by
  // name for each row.
  const int fTotal = soubor1.field("celkem");
  printOver(session(), host(), [qserad, anyNonZero, fTotal](const db::Row& r) {
    return printedInDetail(qserad, anyNonZero, r.number(fTotal));
  });
  // Printing can leave the table on another row, so the list is returned to its start.
  soubor1.goTop();
}

void eivydhv1::letter(Letter l) {
  const ListedDocuments docs = readListedDocuments(session().data().get("soubor1"));
  // The letter must be prepared before printing, because `printOver` takes the template's name
  // from the shared values.
  prepareLetter(session(), l, docs);
  printOver(session(), host());
}

// Prints the reminder first and then, separately, offers to record its date in the book. Printing
// needs no special right; recording needs right 2, a confirmed question and a date that is not
// empty. Stopping at any of these leaves the printed reminder without a recorded date.
void eivydhv1::remind(int k) {
  if (!issued()) return;
  const Letter l = k == 1 ? Letter::Reminder1 : k == 2 ? Letter::Reminder2 : Letter::Reminder3;
  db::Table& soubor1 = session().data().get("soubor1");
  // The keys are collected before the print and used again for recording, so the dates go to the
  // documents read for this letter, wherever the table stands afterwards.
  const ListedDocuments docs = readListedDocuments(soubor1);
  prepareLetter(session(), l, docs);
  printOver(session(), host());
  soubor1.goTop();
  // Dates go into the shared book: only for those who may enter data.
  if (session().right() < 2) return;
  if (anone(session(), recordReminderQuestion(k)) != "A") return;
  SharedValues& v = session().values();
  const Date datdo = sharedDate(v, "datdo");
  if (k == 1) zprava(session(), sharedDate(v, "Qdatum").format() + " datdo=" + datdo.format(), true);
  if (data::customerNumber(session()) == data::customer::ivb) v.set("Qdatum", datdo);
  journal::ui::open_udatum(session(), host());
  const Date day = sharedDate(v, "Qdatum");
  // An empty date ends the action before anything is written.
  if (day.isEmpty()) return;
  // The callback lets the writing code put a question to the user without knowing about screens;
  // only the answer "A" counts as consent.
  const WriteOutcome out = recordReminderDates(data::firmTable(session(), "odfa"), k, day, docs.keys,
                                               [this](const std::string& question) {
                                                 return anone(session(), question) == "A";
                                               });
  if (!out.refused.empty()) zprava(session(), out.message(), true);
  session().data().select("soubor1");
}

void eivydhv1::acknowledge() { letter(Letter::Acknowledgement); }

void eivydhv1::balance() {
  if (!links_.has(kBalanceDates)) return;
  // The dates are asked for before the letter is prepared, so that they are already in the shared
  // values at that point.
  links_.open(kBalanceDates, session(), host());
  letter(Letter::Balance);
  session().data().get("soubor1").goTop();
}

void eivydhv1::correctInvoice() {
  // These tests repeat the ones that enable the button, so a direct call is held to the same
  // conditions.
  if (!issued() || session().right() < 2 || !links_.has(kIssuingForm)) return;
  SharedValues& v = session().values();
  v.set("QSAVE", false);
  db::Table& soubor1 = session().data().get("soubor1");
  if (soubor1.eof()) return;
  const std::string key(text::trim(soubor1.text("vazkli")));
  if (key.empty()) return;
  db::Table& odfa = data::firmTable(session(), "odfa");
  // The book's filter could hide the invoice, so it is set aside for the search and restored at
  // the end. Nothing returns in between; an early exit added there would leave the book
  // unfiltered.
  const db::Predicate filter = odfa.filter();
  odfa.clearFilter();
  const int fKey = odfa.field("vazkli");
  // No guard restores this table's position: it stays on the found row while `prepareCorrection`,
  // which is given only the session, runs.
  const bool found = odfa.locate([&](const db::Row& r) { return text::trim(r.text(fKey)) == key; });
  // A book row whose document was never composed as an invoice has no
  // header: there is nothing to correct, and none is made up for it.
  bool hasHeader = false;
  if (found) {
    db::Table& faktury = data::firmTable(session(), "faktury");
    // This is only a check for existence, so the position in `faktury` is put back once the block
    // ends.
    db::KeepPlace keep(faktury);
    keep.whole();
    const int fHeader = faktury.field("vazkli");
    hasHeader = faktury.locate([&](const db::Row& r) { return text::trim(r.text(fHeader)) == key; });
  }
  if (found && hasHeader) {
    const invoices::Preparation p = invoices::prepareCorrection(session());
    if (p.ok) {
      links_.open(kIssuingForm, session(), host());
    } else if (!p.message.empty()) {
      // A refusal without a message passes silently.
      zprava(session(), p.message, true);
    }
  }
  odfa.setFilter(filter);
  session().data().select("soubor1");
}

// Takes the partner's number from the current row of `soubor1` and the firm's name from the
// current row of `soubor`, so both tables must stand on a row; otherwise nothing happens.
void eivydhv1::reassign() {
  SharedValues& v = session().values();
  if (!mayReassign(v, data::customerNumber(session()), session().right())) return;
  db::Table& soubor1 = session().data().get("soubor1");
  db::Table* ledger = session().data().find("soubor");
  if (soubor1.eof() || !ledger || ledger->eof()) return;
  const long long partner = soubor1.number("dodal").toInt64().value_or(0);
  v.set("Qodb", partner);
  std::string name;
  {
    db::Table& partners = outputs::addressBook(session());
    db::KeepPlace keep(partners);
    keep.whole();
    const int f = partners.field("dodavatel");
    // The name serves only the question below. For number 125 named Novum it reads "Přepsat firmu
    // na Novum 125 ?"; when the address book has no such number, the name is blank and the number
    // alone identifies the partner.
    if (partners.locate([&](const db::Row& r) { return r.number(f) == Decimal(partner); }))
      name = std::string(text::trim(partners.text("firma")));
  }
  if (anone(session(), "Přepsat firmu na " + name + " " + std::to_string(partner) + " ?") != "A") return;
  const WriteOutcome out =
      reassignBySubject(data::firmTable(session(), issued() ? "odfa" : "dofa"), ledger->text("firma"), partner);
  if (!out.refused.empty()) zprava(session(), out.message(), true);
  session().data().select("soubor1");
}

// Computes the partner's invoices without showing a screen, so it has no cancelled outcome to
// report. It reads `qprivy` by the same rule as the detail's constructor: "P" is received,
// anything else issued.
int open_eisaldod(Session& s, ScreenHost&) {
  computePartnerInvoices(s, text::trim(sharedText(s.values(), "qprivy")) == "P" ? "P" : "V");
  return int(QDialog::Accepted);
}

int open_eivydhv1(Session& s, ScreenHost& host, const ScreenLinks& links) {
  // This has to be tested before the screen is built, because the constructor takes `soubor1` as
  // already open.
  if (!s.data().isOpen("soubor1")) return int(QDialog::Rejected);
  eivydhv1 screen(s, host, links);
  return host.open(screen);
}

}  // namespace obr::ledger::ui
