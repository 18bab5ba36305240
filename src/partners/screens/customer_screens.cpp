/*
 * Runs five screens that share the session's tables and its selected table. An open function
 * selects or narrows the table, runs a form through the ScreenHost and passes on its result.
 * Because a child screen may leave another table selected, the code selects its own table again
 * after the child closes. The branch list hands new or existing rows to the branch editor, which
 * reports success in the shared value QSAVE. The credit view leads to the invoice list, which
 * works on a cursor that it closes when it is destroyed.
 */
#include "partners/screens/customer_screens.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "partners/address_book.h"
#include "partners/customer_views.h"
#include "partners/screens/bound_fields.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::partners::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Puts the shared window title back when a screen that set it closes.
void restoreTitle(Session& s, const db::Value& title) { s.values().set("qwindtyt", title); }

}  // namespace

// ---- the branch list ----------------------------------------------------------

int open_tarvstr1(Session& s, ScreenHost& host) {
  db::Table& adresys = s.data().get("adresys");
  db::Table* branches = openCustomerTable(s, kBranchAlias);
  // The refusal returns Rejected, which is also the starting value of the result below.
  if (!branches) {
    zprava(s, kNoBranchTable, true);
    s.data().select("adresys");
    return QDialog::Rejected;
  }
  // Without a current partner the filter compares against a default Decimal instead of reading a
  // row that is not there.
  const Decimal partner = adresys.eof() ? Decimal() : adresys.number("dodavatel");
  const int dodavatel = branches->field("dodavatel");
  s.data().select(kBranchAlias);
  // The column index and the partner number are captured by value, so the list keeps to the same
  // partner even if ADRESYS moves while it is open. goTop comes after the filter so that the
  // current row is one that passes it.
  branches->setFilter([dodavatel, partner](const db::Row& r) { return r.number(dodavatel) == partner; });
  branches->goTop();
  int result = QDialog::Rejected;
  {
    // The block ends the form's life before the filter is lifted, so its grid is gone by the time
    // other partners' branches become visible again.
    tarvstr1 form(s, host);
    result = host.open(form);
  }
  branches->clearFilter();
  s.data().select("adresys");
  return result;
}

tarvstr1::tarvstr1(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("tarvstr1"), parent), branches_(session.data().get(kBranchAlias)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(branches_, this, "grdStred");
  grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const std::pair<const char*, const char*> columns[] = {{"Střed.", "stred"},   {"Č. střed", "cstr"},
                                                         {"Jméno", "jmeno"},    {"Kontakt", "kontakt"},
                                                         {"Sleva", "sleva"},    {"Objednávka", "obj"},
                                                         {"Max. částka", "objc"}};
  // A column whose field the table lacks is left out, so the grid may show fewer than these seven
  // columns.
  for (const auto& [header, field] : columns)
    if (branches_.structure().has(field)) grid_->addColumn(QString::fromUtf8(header), field, 90);
  grid_->setMinimumWidth(640);
  layout->addWidget(grid_);
  limited_ = new obcheck(this, "chkLimit", QStringLiteral("Tisknout jen střediska s Max. částkou>0"));
  limited_->setChecked(true);
  layout->addWidget(limited_);
  auto* row = new QHBoxLayout;
  auto* pridat = new buttonappend(session, this, "cmdPridat");
  pridat->setAction([this] { add(); });
  auto* oprava = new buttonedit(session, this, "cmdOprava");
  oprava->setAction([this] { edit(); });
  auto* zrusit = new buttonzrus(session, this, "cmdZrusit");
  // defaultAction is given no table, so the branch table is selected first. Inside the constructor
  // the bare name session means the parameter, which the lambda does not capture; this->session()
  // reaches the member function instead.
  zrusit->setAction([this, zrusit] {
    this->session().data().select(kBranchAlias);
    zrusit->defaultAction();
    grid_->refresh();
    grid_->setFocus();
  });
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] { printLimits(); });
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  // The list type is spelled out because the buttons are of different classes and no common type
  // could be deduced from them.
  for (QPushButton* b : std::initializer_list<QPushButton*>{pridat, oprava, zrusit, tisk, konec}) row->addWidget(b);
  layout->addLayout(row);
}

QPushButton* tarvstr1::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void tarvstr1::init() {
  session().data().select(kBranchAlias);
  grid_->setFocus();
}

void tarvstr1::add() {
  Session& s = session();
  s.data().select(kBranchAlias);
  db::Table& adresys = s.data().get("adresys");
  // The key is worked out before the blank row is appended, so that row cannot influence it.
  const long long key = nextKey(branches_, kBranchKey);
  branches_.appendBlank();
  // The new row gets the partner's number at once; without it the row would fail the filter set by
  // open_tarvstr1 and drop out of the list.
  branches_.set("dodavatel", db::Value(adresys.eof() ? Decimal() : adresys.number("dodavatel")));
  branches_.set(kBranchKey, db::Value(key));
  {
    // The flag marks the row as new; the editor keeps it and passes it to storeKeyedRow when
    // saving.
    tarvstred editor(s, host(), true);
    host().open(editor);
  }
  s.data().select(kBranchAlias);
  grid_->refresh();
  grid_->setFocus();
}

void tarvstr1::edit() {
  Session& s = session();
  s.data().select(kBranchAlias);
  // With no branch to stand on there is nothing to edit, and the editor is not opened.
  if (branches_.eof()) return;
  {
    tarvstred editor(s, host(), false);
    host().open(editor);
  }
  s.data().select(kBranchAlias);
  grid_->refresh();
  grid_->setFocus();
}

void tarvstr1::printLimits() {
  Session& s = session();
  db::Table& adresys = s.data().get("adresys");
  // A missing partner and a number that does not convert to a 64-bit integer both end up as 0.
  const long long partner = adresys.eof() ? 0 : adresys.number("dodavatel").toInt64().value_or(0);
  db::Table* limits = buildBranchLimits(s, branches_, partner, limited_->isChecked());
  // Without a table or without rows in it the print dialog is skipped and no message is shown from
  // here.
  if (limits && limits->recordCount() > 0) {
    s.values().set("qnazreport", std::string("tarvlmt"));
    tiskset dialog(s, host());
    host().open(dialog);
  }
  // The cursor is closed whether or not anything was printed; the test covers the case where it
  // was never opened.
  if (s.data().isOpen(kLimitCursor)) s.data().close(kLimitCursor);
  s.data().select(kBranchAlias);
  grid_->setFocus();
}

// ---- the branch editor --------------------------------------------------------

tarvstred::tarvstred(Session& session, ScreenHost& host, bool isNew, QWidget* parent)
    : formular(session, host, kBranchEditor, parent), branches_(session.data().get(kBranchAlias)), isNew_(isNew) {
  setAskOnRelease(false);
  session.data().select(kBranchAlias);
  auto* layout = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  const std::tuple<const char*, const char*, const char*> fields[] = {
      {"Středisko - název", "txtStred", "stred"}, {"Označení střediska číslo", "txtCstr", "cstr"},
      {"Jméno", "txtJmeno", "jmeno"},            {"Kontakt", "txtKontakt", "kontakt"},
      {"Sleva", "txtSleva", "sleva"},            {"Objednávka", "txtObj", "obj"},
      {"Max částka", "txtObjc", "objc"}};
  int row = 0;
  // The counter gives the seven entries grid rows 0 to 6. The last argument is the read-only flag
  // that the rates screen also passes, so these entries accept input.
  for (const auto& [caption, name, field] : fields)
    boundEntry(this, g, row++, QString::fromUtf8(caption), QString::fromUtf8(name), branches_, field, 0, false);
  layout->addLayout(g);
  saveCancel_ = new dotazsave(session, this, "dotazsave1");
  saveCancel_->ulozit()->setAction([this] { save(); });
  // Cancelling selects the branch table before the default action, for the same reason as the
  // delete button of the list.
  saveCancel_->storno()->setAction([this] {
    this->session().data().select(kBranchAlias);
    saveCancel_->storno()->defaultAction();
  });
  layout->addWidget(saveCancel_);
}

get* tarvstred::entry(const QString& name) const { return findChild<get*>(name); }

void tarvstred::save() {
  Session& s = session();
  s.data().select(kBranchAlias);
  // QSAVE is cleared first, so each early return below leaves it false; it turns true only after
  // the row has been stored.
  s.values().set("QSAVE", false);
  if (branches_.eof()) return;
  // The number is trimmed before the test, so one made up of spaces alone counts as blank. The
  // editor stays open with the focus on that entry.
  if (text::trim(branches_.text("cstr")).empty()) {
    zprava(s, kBlankBranchNumber, true);
    if (get* e = entry(QStringLiteral("txtCstr"))) e->setFocus();
    return;
  }
  // A refused store shows its message and returns without release, so the user can correct the row
  // and try again.
  const KeyedStore r = storeKeyedRow(branches_, kBranchKey, isNew_);
  if (!r.ok) {
    zprava(s, r.message, true);
    return;
  }
  s.values().set("QSAVE", true);
  release(QDialog::Accepted);
}

// ---- the rates ------------------------------------------------------------------

int open_tarvaz(Session& s, ScreenHost& host) {
  s.data().select("adresys");
  tarvaz form(s, host);
  return host.open(form);
}

tarvaz::tarvaz(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("tarvaz"), parent), adresys_(session.data().get("adresys")) {
  setAskOnRelease(false);
  // Rights below 2 make the three entries read-only. The level is read here once for the entries,
  // and back() reads it again before it decides whether to store.
  const bool readOnly = session.right() < 2;
  auto* layout = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  const std::tuple<const char*, const char*, const char*> fields[] = {
      {"Sazba P", "txtSazba1", "sazba1"}, {"Sazba E", "txtSazba2", "sazba2"}, {"Sazba C", "txtSazba3", "sazba3"}};
  int row = 0;
  for (const auto& [caption, name, field] : fields)
    boundEntry(this, g, row++, QString::fromUtf8(caption), QString::fromUtf8(name), adresys_, field, 0, readOnly);
  layout->addLayout(g);
  back_ = new button(this, "cmdNavrat", QStringLiteral("Návrat"));
  connect(back_, &QPushButton::clicked, this, &tarvaz::back);
  layout->addWidget(back_);
}

get* tarvaz::entry(const QString& name) const { return findChild<get*>(name); }

void tarvaz::back() {
  Session& s = session();
  s.data().select("adresys");
  // The row is touched only if there is one and it has changed; otherwise the screen simply
  // closes.
  if (!adresys_.eof() && adresys_.rowChanged()) {
    if (s.right() < 2) {
      // A user who may only look stores nothing.
      adresys_.revert(db::Scope::Row);
    } else {
      db::CommitResult r;
      try {
        // A commit can fail in two ways, by a result that is not ok or by a DbError. The handler
        // turns the exception into such a result, so both reach the same message below.
        r = adresys_.commit(db::Scope::Row, true);
      } catch (const db::DbError& e) {
        r.ok = false;
        r.message = e.what();
      }
      if (!r.ok) {
        // What was typed stays in the row for another try.
        zprava(s, "Není možné uložit větu " + std::to_string(adresys_.recno()) + ", ADRESYS, " + r.message, true);
        // Returning without release keeps the screen open.
        return;
      }
    }
  }
  // Reached after a commit, after a revert and when nothing had changed, so all three close the
  // screen as accepted.
  release(QDialog::Accepted);
}

// ---- the credit view ------------------------------------------------------------

int open_dluh(Session& s, ScreenHost& host) {
  s.data().select("adresys");
  dluh form(s, host);
  const int result = host.open(form);
  s.data().select("adresys");
  return result;
}

dluh::dluh(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("dluh"), parent), adresys_(session.data().get("adresys")) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  // Builds one caption and field pair and returns both. Only the third row keeps its label,
  // because init() has to hide that label together with its field.
  auto shown = [&](int row, const char* caption, const char* labelName, const char* name) {
    // The class name is written in full because plain text stands for the helper namespace in this
    // file.
    auto* l = new obr::ui::text(this, QString::fromUtf8(labelName), QString::fromUtf8(caption));
    auto* f = new saybily(this, QString::fromUtf8(name));
    f->setAlignment(Qt::AlignRight);
    g->addWidget(l, row, 0);
    g->addWidget(f, row, 1);
    return std::pair<QLabel*, QLineEdit*>{l, f};
  };
  unpaid_ = shown(0, "Nezaplaceno", "lblNezaplaceno", "txtNezaplaceno").second;
  credit_ = shown(1, "Kredit zákazníka", "lblKredit", "txtKredit").second;
  auto available = shown(2, "Částka k dispozici", "lblDispozice", "txtDispozice");
  availableLabel_ = available.first;
  available_ = available.second;
  warning_ = new textcerveny(this, "lblHotove", QStringLiteral("Platba pouze za hotové"));
  warning_->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0); font-weight: bold;"));
  g->addWidget(warning_, 3, 0, 1, 2);
  layout->addLayout(g);
  auto* row = new QHBoxLayout;
  detail_ = new button(this, "cmdDetail", QStringLiteral("&Detail"));
  connect(detail_, &QPushButton::clicked, this, [this] {
    {
      // The block destroys the invoice list, and with it closes its cursor, before ADRESYS is
      // selected again.
      dluhfak view(this->session(), this->host());
      this->host().open(view);
    }
    this->session().data().select("adresys");
  });
  auto* ok = new buttonok(session, this, "cmdOk");
  row->addWidget(detail_);
  row->addWidget(ok);
  layout->addLayout(row);
}

dluh::~dluh() = default;

void dluh::init() {
  Session& s = session();
  // If no title was set, an empty string is remembered, and closing then sets the title to empty
  // rather than removing it.
  title_ = s.values().exists("qwindtyt") ? s.values().get("qwindtyt") : db::Value(std::string());
  s.values().set("qwindtyt", std::string("Kredit zákazníka"));
  const bool none = adresys_.eof();
  setWindowTitle(qs(creditCaption(none ? std::string() : adresys_.text("firma"))));
  // The credit column is optional: without it, or without a current partner, the credit counts as
  // a default Decimal.
  const Decimal credit = none || !adresys_.structure().has("kredit") ? Decimal() : adresys_.number("kredit");
  const CreditState c = creditState(s, none ? Decimal() : adresys_.number("dodavatel"), credit);
  s.data().select("adresys");
  unpaid_->setText(qs(c.unpaid.format(2)));
  credit_->setText(qs(c.credit.format(2)));
  available_->setText(qs(c.available.format(2)));
  // The warning and the available amount exclude each other: a cash-only partner sees the red
  // text, any other sees the amount with its label.
  warning_->setVisible(c.cashOnly);
  available_->setVisible(!c.cashOnly);
  availableLabel_->setVisible(!c.cashOnly);
}

// The base class acts first, and the title goes back only if the form was really released. A close
// that was refused leaves the screen open with its own title.
void dluh::done(int result) {
  formular::done(result);
  if (released()) restoreTitle(session(), title_);
}

// ---- the partner's issued invoices -----------------------------------------------

dluhfak::dluhfak(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, kPartnerInvoices, parent) {
  setAskOnRelease(false);
  db::Table& adresys = session.data().get("adresys");
  // The invoice table has to be built before the grid, which is bound to it and takes its columns
  // from its structure.
  fa1_ = &buildPartnerInvoices(session, adresys.eof() ? Decimal() : adresys.number("dodavatel"));
  auto* layout = new QVBoxLayout(this);
  choice_ = new oboptions(this, "opgVyber", {QStringLiteral("Jen neuhrazené"), QStringLiteral("Všechny")});
  connect(choice_, &oboptions::chosen, this, [this](int) { applyChoice(); });
  layout->addWidget(choice_);
  grid_ = new obgrid(*fa1_, this, "grdFaktury");
  // The columns follow whatever fields the table has: the field name serves as the header, its
  // lower-case form as the key, and system fields are skipped.
  for (const db::Field& f : fa1_->structure().fields())
    if (!f.system) grid_->addColumn(qs(f.name), text::lower(f.name), 80);
  grid_->setMinimumWidth(760);
  layout->addWidget(grid_);
  auto* row = new QHBoxLayout;
  auto* exp = new buttonexport(session, this, "cmdExport");
  auto* tisk = new buttontisk(session, this, "cmdTisk");
  tisk->setAction([this] { print(); });
  auto* navrat = new buttonnavrat(session, this, "cmdNavrat");
  for (QPushButton* b : std::initializer_list<QPushButton*>{exp, tisk, navrat}) row->addWidget(b);
  layout->addLayout(row);
}

dluhfak::~dluhfak() {
  // The test allows for a cursor that has already been closed elsewhere.
  if (session().data().isOpen(kInvoiceCursor)) session().data().close(kInvoiceCursor);
}

QPushButton* dluhfak::buttonNamed(const QString& name) const { return findChild<QPushButton*>(name); }

void dluhfak::init() {
  // The list starts with the unpaid invoices. applyChoice is called directly, so the first
  // filtering does not depend on setValue raising the chosen signal.
  choice_->setValue(1);
  applyChoice();
  grid_->setFocus();
}

void dluhfak::applyChoice() {
  // Value 1 is the first option, unpaid only; any other value shows all invoices.
  showUnpaidOnly(*fa1_, choice_->value() == 1);
  session().data().select(kInvoiceCursor);
  grid_->refresh();
}

void dluhfak::print() {
  Session& s = session();
  SharedValues& v = s.values();
  // The title found is kept locally because this print can run on top of the credit view. Opened
  // from there it finds "Kredit zákazníka", shows its own title while the dialog is open, and puts
  // "Kredit zákazníka" back for the credit view, which restores the earlier one when it closes.
  const db::Value title = v.exists("qwindtyt") ? v.get("qwindtyt") : db::Value(std::string());
  v.set("qwindtyt", std::string("Přehled vystavených faktur"));
  v.set("qpocetkop", 1);
  v.set("qnazreport", std::string("DLUHFAK"));
  s.data().select(kInvoiceCursor);
  {
    // The dialog is destroyed before the title is restored and the invoice cursor is selected
    // again.
    tiskset dialog(s, host());
    host().open(dialog);
  }
  restoreTitle(s, title);
  s.data().select(kInvoiceCursor);
}

}  // namespace obr::partners::ui
