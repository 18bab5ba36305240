/*
 * Lists rows of the shared `dofa` table in a grid by setting a filter on the table itself, so the
 * grid, the correction and the deletion all work on the table's current row. The base class builds
 * the grid and buttons. Each of the two screens supplies in `init` its condition and caption for
 * `narrow`, and in `addRow` what its adding button does. Steps that depend on the current table
 * select it first, because the screens opened from here can leave another one selected. Closing
 * takes the filter off again, since `dofa` is shared with the calling screens.
 */
#include "invoices/received/screens/customs_lists.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

const char* kFields[] = {"porci",  "datum",   "predmet", "dandph5",  "dandph23", "dclo",     "datzapl",
                         "castka5", "castka23", "jizuhr", "castka",  "datvy",    "datspl",   "blok",
                         "stredisko", "zpupla", "doduc",  "vars",    "kons",     "pu",       "dodal",
                         "kurz",   "mena",    "mencastka", "menjizuhr", "vazkli", "dphrozli", "jcdvazkli"};

}  // namespace

CustomsList::CustomsList(Session& session, ScreenHost& host, const QString& name, ScreenLinks links,
                         bool declarationColumn, QWidget* parent)
    : formular(session, host, name, parent), dofa_(data::firmTable(session, "dofa")), links_(std::move(links)) {
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(dofa_, this, "grdList");
  for (const char* f : kFields) {
    std::string heading = f;
    // The heading is the field name with a capital first letter, so "datum" shows as "Datum". The
    // cast to unsigned char is needed because `toupper` is undefined for negative char values.
    heading[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(heading[0])));
    grid_->addColumn(q(heading), f, 70);
  }
  if (declarationColumn) {
    grid_->addColumn(QStringLiteral("má JCD "), "jcdozn", 60);
    // The field the book keeps after the link key.
    const db::Structure& book = dofa_.structure();
    // A lookup result of -1 gives 0 here and adds no column, and neither does a link field that
    // stands last in the structure.
    const int next = book.indexOf("jcdvazkli") + 1;
    if (next > 0 && next < static_cast<int>(book.fields().size()))
      grid_->addColumn(QStringLiteral("Header1"), book.fields()[next].name, 70);
  }
  layout->addWidget(grid_, 1);
  auto* row = new QHBoxLayout;
  auto* back = new buttonok(session, this, "cmdNavrat");
  back->setText(QStringLiteral("Návrat"));
  back->setAction([this] { close(); });
  auto* add = new buttonappend(session, this, "cmdPridat");
  add->setText(QStringLiteral("Přidat"));
  add->setAction([this] { addRow(); });
  auto* edit = new buttonedit(session, this, "cmdOprava");
  edit->setText(QStringLiteral("Oprava"));
  edit->setAction([this] { correctRow(); });
  auto* del = new buttonzrus(session, this, "cmdZrusit");
  del->setText(QStringLiteral("Zrušit"));
  del->setAction([this] { removeRow(); });
  for (QPushButton* b : std::initializer_list<QPushButton*>{back, add, edit, del}) {
    row->addWidget(b);
    buttons_.push_back(b);
  }
  row->addStretch();
  layout->addLayout(row);
  resize(900, 420);
}

QPushButton* CustomsList::buttonNamed(const QString& name) const {
  for (QPushButton* b : buttons_)
    if (b->objectName() == name) return b;
  return nullptr;
}

// The filter goes on the shared table and not on a copy. The row `dofa` stood on may fall outside
// the new condition, so the table moves to the first admitted row before the grid is redrawn.
void CustomsList::narrow(db::Predicate condition, const std::string& caption) {
  setWindowTitle(q(caption));
  session().data().select("dofa");
  dofa_.setFilter(std::move(condition));
  dofa_.goTop();
  grid_->refresh();
}

void CustomsList::correctRow() {
  Session& s = session();
  if (dofa_.eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  SharedValues& v = s.values();
  // The correction works in the row's own block; the caller's block comes back.
  const db::Value block = v.get("Qblok");
  // The correction screen takes its block, mode and VAT kind from the shared values, so they are
  // set before it opens. Only `Qblok` is put back afterwards; `QPRIDEJ`, `Qdruhdokl` and `Qdphroz`
  // keep what is set here.
  v.set("Qblok", trimmed(dofa_.text("blok")));
  v.set("QPRIDEJ", false);
  v.set("Qdruhdokl", std::string("DZ"));
  v.set("Qdphroz", dofa_.text("dphrozli"));
  links_.open(screen::kForeignCorrection, s, host());
  v.set("Qblok", block);
  s.data().select("dofa");
  grid_->refresh();
}

void CustomsList::removeRow() {
  // `deleteSelectedRow` gets only the session and no table, so `dofa` must be the selected one
  // before the call.
  session().data().select("dofa");
  deleteSelectedRow(session());
  grid_->refresh();
}

void CustomsList::close() {
  // Without this the callers would go on seeing only the rows of this list.
  dofa_.clearFilter();
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

u2vyjcd::u2vyjcd(Session& session, ScreenHost& host, std::string invoiceKey, long long number, std::string subject,
                 ScreenLinks links, QWidget* parent)
    : CustomsList(session, host, "u2vyjcd", std::move(links), false, parent),
      key_(std::move(invoiceKey)),
      subject_(std::move(subject)),
      number_(number) {}

void u2vyjcd::init() {
  narrow(declarationsOfInvoice(dofa_.structure(), key_),
         "Zápis JCD v dofa související s fakturou " + std::to_string(number_) + ", " + trimmed(subject_));
}

void u2vyjcd::addRow() {
  Session& s = session();
  s.values().set("qpridej", true);
  // The journal's entry form adds a posting; the journal stays the current table.
  s.data().select("denik");
  links_.open(screen::kJournalEntry, s, host());
  // `denik` is still selected here. The correction and the deletion reach `dofa` through the
  // member or select it themselves, so they do not depend on it.
  grid()->refresh();
}

u2vyjcdp::u2vyjcdp(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : CustomsList(session, host, "u2vyjcdp", std::move(links), true, parent) {}

void u2vyjcdp::init() {
  const SharedValues& v = session().values();
  // Exactly 1 in `qjcdf` turns the list into the assignment of untied invoices. The same flag
  // picks both the condition and the caption: `qporci` 12 and `qnazev` "Stroje" give "Přiřazení
  // faktur k JCD 12, Stroje".
  const bool assignment = v.number("qjcdf") == Decimal(1);
  const std::string subject =
      trimmed(v.number("qporci").toString(0)) + ", " + trimmed(v.text("qnazev"));
  narrow(invoicesOfDeclaration(dofa_.structure(), assignment, v.text("qjvazkli")),
         (assignment ? "Přiřazení faktur k JCD " : "Faktury k JCD ") + subject);
}

void u2vyjcdp::addRow() {
  Session& s = session();
  if (dofa_.eof()) {
    zprava(s, kNothingChosen);
    return;
  }
  const SharedValues& v = s.values();
  // The tie changes the row `dofa` stands on. It must come before `TUPDATE`, which is given only
  // the session, and hence `dofa` is selected in between. A record number that does not convert to
  // an integer is passed as 0.
  tieToDeclaration(dofa_, v.number("qporci").round(0).toInt64().value_or(0), trimmed(v.text("qjvazkli")));
  s.data().select("dofa");
  TUPDATE(s);
  // A tied invoice leaves the assignment list.
  dofa_.goTop();
  grid()->refresh();
}

int open_u2vyjcd(Session& s, ScreenHost& host) {
  db::Table& dofa = data::firmTable(s, "dofa");
  // The key, number and subject are read before the form opens, because its `init` narrows `dofa`
  // and moves it off the invoice. At the end of the table the form gets an empty key, 0 and an
  // empty subject.
  u2vyjcd form(s, host, dofa.eof() ? std::string() : trimmed(dofa.text("vazkli")),
               dofa.eof() ? 0 : dofa.number("porci").round(0).toInt64().value_or(0),
               dofa.eof() ? std::string() : dofa.text("predmet"), programRegisterLinks());
  return host.open(form);
}

int open_u2vyjcdp(Session& s, ScreenHost& host) {
  u2vyjcdp form(s, host, programRegisterLinks());
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
