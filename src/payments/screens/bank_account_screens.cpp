/*
 * Builds two forms that work directly on the session's open `bucty` table and its current row, so
 * the table must stay open while they are shown. The settings form creates its fields from one
 * table of columns and binds each to the row. Edits stay pending there until save() commits them
 * or the cancel button reverts them. The choice form writes nothing: picking a line in its list
 * moves the current row, and that row is the result for the caller.
 */
#include "payments/screens/bank_account_screens.h"

#include <QGridLayout>
#include <QScreen>
#include <QVBoxLayout>

#include "payments/bank_accounts.h"
#include "runtime/dialogs.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::payments::ui {

using obr::ui::get;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// `field` serves as the column name in `bucty` and as the ending of the names of the label and the
// input. An empty `tip` means no tooltip.
struct Column {
  const char* field;
  const char* label;
  const char* tip;
};
// The order here is the order of the rows on the form. Each entry must name an existing column of
// `bucty`, because the constructor looks up its width.
constexpr Column kColumns[] = {
    {"ucet", "Účet:", ""},
    {"cklienta", "Č.klienta:", ""},
    {"kodbanky", "Kód banky:", "Jen 4místný kód banky  "},
    {"kodpob", "Kód pobočky:", ""},
    {"kodpor", "Posl.odesl.č.přík.:  ", ""},
    {"kdatpor", "Dat. posl.odesl.přík.:", ""},
    {"nazev", "Název účtu:", ""},
    {"oddo", "Od do č.příkazu:", ""},
    {"klicp", "Klíč pevná část:", ""},
    {"klics", "Klíč soukr. část:", ""},
};

// The constructor and field() both build the name here, so a field can be found again by its
// column.
QString fieldName(const char* column) { return QStringLiteral("txt") + QString::fromLatin1(column); }

}  // namespace

QString bankingCaption(const SharedValues& v) {
  return QStringLiteral("Bankovní účty - ") + q(v.text("qfirma")) + q(v.text("qqrok"));
}

// ---- kbparie ------------------------------------------------------------------

kbparie::kbparie(Session& session, obr::ui::ScreenHost& host, std::string key, QWidget* parent)
    : formular(session, host, "kbparie", parent), key_(std::move(key)) {
  setAskOnRelease(false);
  db::Table& bucty = session.data().get("bucty");
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  for (const Column& c : kColumns) {
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + QString::fromLatin1(c.field), q(c.label)), row, 0);
    auto* f = new get(this, fieldName(c.field));
    // The limit comes from the table's own structure, so what is typed cannot be longer than the
    // column.
    f->setMaxLength(bucty.structure().field(bucty.field(c.field)).width);
    if (*c.tip) f->setToolTip(q(c.tip));
    // This column is not bound directly like the others. Reading passes the stored text through
    // revealBankKey and writing passes the typed text through setBankKey, both with `key_`, so the
    // two must stay a matching pair. Blanks at the end are cut before the transform, as they are
    // only the column's padding.
    if (std::string_view(c.field) == "klics") {
      f->setEchoMode(QLineEdit::Password);
      obr::ui::Binding b;
      b.read = [&bucty, this] { return db::Value(revealBankKey(text::trimRight(bucty.text("klics")), key_)); };
      b.write = [&bucty, this](const db::Value& v) { setBankKey(bucty, v.text(), key_); };
      f->bind(b);
    } else {
      f->bind(obr::ui::bindField(bucty, c.field));
    }
    grid->addWidget(f, row++, 1);
  }
  layout->addLayout(grid);
  pair_ = new obr::ui::dotazsave(session, this, "dotazsave1");
  pair_->ulozit()->setAction([this] { save(); });
  pair_->storno()->setAction([this] {
    // What was typed is dropped, also from the field being left as the form closes.
    for (get* g : findChildren<get*>()) g->setModified(false);
    this->session().data().get("bucty").revert();
    release(QDialog::Rejected);
  });
  layout->addWidget(pair_, 0, Qt::AlignHCenter);
}

// Gives null for a column that is not in kColumns.
get* kbparie::field(const char* column) const { return findChild<get*>(fieldName(column)); }

void kbparie::init() {
  setWindowTitle(bankingCaption(session().values()));
  session().values().set("qvistru", false);
  field("ucet")->setFocus();
}

void kbparie::save() {
  // A field that still has the focus may not have passed its text to the row yet, for example when
  // the button is triggered from the keyboard. Emitting the signal makes it do so before the
  // commit.
  for (get* g : findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
  db::Table& bucty = session().data().get("bucty");
  // With no current row or without buffering there is nothing pending to commit, and the form
  // simply closes as accepted.
  if (!bucty.eof() && bucty.buffered()) {
    // Only the current row is committed. The form stays open on a failure, and the pending values
    // are not reverted, so the user can correct them or cancel.
    const db::CommitResult r = bucty.commit(db::Scope::Row, true);
    if (!r) {
      session().dialogs().ask(
          Question{"Nastavení účtu nelze uložit: " + r.message, "Bankovní účty", Icon::Information, {kOk}, 0, 0});
      return;  // what was typed stays for another try
    }
  }
  session().values().set("qvistru", false);
  release(QDialog::Accepted);
}

// ---- eizappu4 -----------------------------------------------------------------

eizappu4::eizappu4(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, "eizappu4", parent) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::textbold(this, "lblNadpis", QStringLiteral("VÝBĚR BANKY A ÚČTU")), 0,
                    Qt::AlignHCenter);
  auto* line = new QHBoxLayout;
  line->addWidget(new obr::ui::text(this, "lblUcet", QStringLiteral("Účet:")));
  list_ = new obr::ui::obcombo(session.data().get("bucty"), this, "cboUcet");
  list_->addColumn("ubucet");
  list_->addColumn("umznk");
  line->addWidget(list_);
  layout->addLayout(line);
  ok_ = new obr::ui::buttonok(session, this, "cmdOK");
  layout->addWidget(ok_, 0, Qt::AlignHCenter);
}

void eizappu4::init() {
  setWindowTitle(QStringLiteral(" Výběr účtu"));
  // The row current at opening is the first choice.
  db::Table& bucty = session().data().get("bucty");
  // The text is copied now, because the current row changes as soon as the user picks another
  // line. An empty table or a position at the end gives an empty first choice.
  const std::string first = bucty.eof() ? std::string() : bucty.text("ubucet");
  obr::ui::Binding b;
  b.read = [first] { return db::Value(first); };
  b.write = [](const db::Value&) {};  // choosing a line makes its row current
  list_->bind(b);
  list_->setFocus();
}

// The form is placed at the top left corner of the host's base window, or of the usable screen
// area when there is no such window.
void eizappu4::showEvent(QShowEvent* e) {
  formular::showEvent(e);
  const QWidget* base = host().base();
  if (base) {
    move(base->geometry().topLeft());
  } else if (const QScreen* sc = screen()) {
    move(sc->availableGeometry().topLeft());
  }
}

}  // namespace obr::payments::ui
