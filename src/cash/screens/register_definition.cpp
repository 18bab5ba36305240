/*
 * Edits the definition of one cash register, the current row of `bpokl`. Bound fields write into
 * that row; the code and the accounts are also checked when left, and currency and block are
 * written as they are chosen. save checks the code once more, refuses one already taken, sets the
 * password and then stores the row, while cancel reverts it. The checks open dialogs that take the
 * focus from the field, so `asking_` keeps the resulting focus events from starting another check.
 */
#include "cash/screens/register_definition.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "cash/registers.h"
#include "codelists/screens/chart_browser.h"
#include "data/open.h"
#include "journal/validations.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/tupdate.h"

namespace obr::cash::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// One entry makes one field: the constructor takes column, caption, width and handlers from it.
// `field` must therefore be the name of a `bpokl` column.
struct AccountCaption {
  const char* field;
  const char* caption;
};
// "DPH výdaj sníž.min.:" stands at both second reduced accounts.
constexpr AccountCaption kAccounts[] = {
    {"ucet", "Účet pokladny:"},          {"md", "MD :"},
    {"dal", "DAL :"},                    {"dphzp", "DPH příjem zákl.:"},
    {"dphsp", "DPH příjem sníž.:"},      {"dphspm", "DPH výdaj sníž.min.:"},
    {"dphzv", "DPH výdaj zákl.:"},       {"dphsv", "DPH výdaj sníž.:"},
    {"dphsvm", "DPH výdaj sníž.min.:"},
};

void showStop(Session& s, const std::string& text) {
  s.dialogs().ask(Question{text, " ", Icon::Critical, {kOk}, 0, 0});
}

}  // namespace

// Built on the first call and kept, in the order in which the fields stand on the screen.
const std::vector<const char*>& u2cipokl::accountFields() {
  static const std::vector<const char*> fields = [] {
    std::vector<const char*> out;
    for (const AccountCaption& a : kAccounts) out.push_back(a.field);
    return out;
  }();
  return fields;
}

u2cipokl::u2cipokl(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2cipokl", parent), bpokl_(data::firmTable(session, "bpokl")) {
  // save and cancel settle the row's fate themselves, so closing needs no question.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  int row = 0;
  auto label = [&](const char* caption, int r, int c) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), r, c);
  };

  label("Označení pokladny:", row, 0);
  code_ = new get(this, "txtUpok");
  code_->setMaxLength(2);
  code_->bind(bindField(bpokl_, "upok"));
  code_->installEventFilter(this);
  // Enter alone does not move the focus out of a QLineEdit, so it needs its own connection beside
  // the event filter.
  connect(code_, &QLineEdit::returnPressed, this, [this] { leaveCode(); });
  grid->addWidget(code_, row, 1);
  label("Název :", row, 2);
  name_ = new get(this, "txtUnazev");
  name_->setMaxLength(30);
  name_->bind(bindField(bpokl_, "unazev"));
  grid->addWidget(name_, row, 3);
  ++row;

  int i = 0;
  for (const AccountCaption& a : kAccounts) {
    // Two accounts share a grid row, each taking a caption and a field column. The fourth, with i
    // = 3, lands one row down with its caption in column 2 and its field in column 3.
    const int r = row + i / 2, c = (i % 2) * 2;
    label(a.caption, r, c);
    auto* f = new get(this, QStringLiteral("txt") + QString::fromLatin1(a.field));
    // The limit comes from the column itself, so a typed account fits it.
    f->setMaxLength(bpokl_.structure().field(bpokl_.field(a.field)).width);
    f->bind(bindField(bpokl_, a.field));
    f->installEventFilter(this);
    // The lambda keeps a copy of the pointer; it points to a string literal, which outlives the
    // form.
    const char* field = a.field;
    connect(f, &QLineEdit::returnPressed, this, [this, field] { leaveAccount(field); });
    grid->addWidget(f, r, c + 1);
    accounts_.emplace_back(a.field, f);
    ++i;
  }
  // Rounds up for an odd count: nine accounts take (9 + 1) / 2 = 5 rows.
  row += (i + 1) / 2;

  label("Počáteční zůstatek :", row, 0);
  auto* upocz = new get(this, "txtUpocz");
  Binding b = bindField(bpokl_, "upocz");
  b.decimals = 2;
  upocz->bind(b);
  grid->addWidget(upocz, row, 1);
  label("Počáteční zůstatek valuty :", row, 2);
  auto* upoczv = new get(this, "txtUpoczv");
  Binding bv = bindField(bpokl_, "upoczv");
  bv.decimals = 2;
  upoczv->bind(bv);
  grid->addWidget(upoczv, row, 3);
  ++row;

  label("Měna :", row, 0);
  currency_ = new QComboBox(this);
  currency_->setObjectName("cboMena");
  // `activated` comes from the user's choice only, so filling the list and setting its index in
  // init does not write `mena`.
  connect(currency_, qOverload<int>(&QComboBox::activated), this, [this](int) { currencyChosen(); });
  grid->addWidget(currency_, row, 1);
  valuty_ = new obcheck(this, "chkValuty", QStringLiteral("Valuty"));
  valuty_->bind(bindField(bpokl_, "valuty"));
  grid->addWidget(valuty_, row, 2);
  ++row;

  label("Blok :", row, 0);
  block_ = new obcombo(data::firmTable(session, "bloky"), this, "cboBlok");
  block_->addColumn("blok");
  block_->addColumn("nazblok");
  block_->addColumn("stredisko");
  connect(block_, &obcombo::chosen, this, &u2cipokl::blockChosen);
  grid->addWidget(block_, row, 1);
  ++row;

  label("Heslo :", row, 0);
  password_ = new QLineEdit(this);
  password_->setObjectName("txtHeslo");
  password_->setEchoMode(QLineEdit::Password);
  password_->setMaxLength(static_cast<int>(kPasswordChars));
  grid->addWidget(password_, row, 1);
  noPassword_ = new obcheck(this, "chkBezHesla", kNoPassword);
  noPassword_->setToolTip(QStringLiteral("Pokladna se bude otvírat bez hesla"));
  grid->addWidget(noPassword_, row, 2);
  layout->addLayout(grid);

  save_ = new dotazsave(session, this, "dotazsave1");
  save_->ulozit()->setAction([this] { save(); });
  save_->storno()->setAction([this] { cancel(); });
  layout->addWidget(save_, 0, Qt::AlignHCenter);
}

void u2cipokl::init() {
  setWindowTitle(QStringLiteral("Definice pokladny - ") + q(text::trim(session().values().text("qfirma"))));
  session().data().select("bpokl");
  // The currencies of the exchange-rate table, the register's own among them.
  currency_->clear();
  const std::string own(text::trim(bpokl_.text("mena")));
  // The exchange rates are the installation's, open with the firm.
  db::Table* kurz = session().data().find("kurz");
  std::vector<std::string> codes = kurz ? currencies(*kurz) : std::vector<std::string>{};
  // A currency missing from the rate table is put first, so the register's own value can still be
  // shown: with EUR and USD in the table and GBP in the register, the list is GBP, EUR, USD.
  if (!own.empty() && std::find(codes.begin(), codes.end(), own) == codes.end()) codes.insert(codes.begin(), own);
  for (const std::string& c : codes) currency_->addItem(q(c));
  // A register without a currency shows no selection, instead of the first code looking like its
  // own.
  currency_->setCurrentIndex(own.empty() ? -1 : currency_->findText(q(own)));
  const std::string blok(text::trim(bpokl_.text("blok")));
  if (!blok.empty()) block_->setValue(q(blok));
  // The stored password is not shown; an empty field means "unchanged" to save.
  password_->clear();
  code_->setFocus();
}

bool u2cipokl::eventFilter(QObject* watched, QEvent* event) {
  // Leaving a field for another one checks it; switching windows and
  // cancelling the screen do not.
  const auto leftForField = [&] {
    const auto* e = static_cast<QFocusEvent*>(event);
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason &&
           QApplication::focusWidget() != save_->storno();
  };
  // The order of the tests matters: leftForField casts the event to QFocusEvent, which holds only
  // once its type is known.
  if (event->type() == QEvent::FocusOut && !asking_ && leftForField()) {
    if (watched == code_) {
      leaveCode();
    } else {
      for (const auto& [field, f] : accounts_)
        if (watched == f) leaveAccount(field);
    }
  }
  return formular::eventFilter(watched, event);
}

// Compares the text of the names, not the pointers; an unknown name gives null, which leaveAccount
// checks for.
get* u2cipokl::accountField(const char* field) const {
  for (const auto& [name, f] : accounts_)
    if (std::string_view(name) == field) return f;
  return nullptr;
}

// A refused code is not written to the row here and the focus returns to the field. An accepted
// one is written as registerCode returns it, and the field is read back to show that form.
bool u2cipokl::leaveCode() {
  const std::string typed = code_->text().toStdString();
  if (!codeHasTwoCharacters(typed)) {
    asking_ = true;
    showStop(session(), kTwoCharacters);
    asking_ = false;
    code_->setFocus();
    return false;
  }
  bpokl_.set("upok", registerCode(typed));
  code_->refreshFromSource();
  return true;
}

// An account outside the chart is questioned but not forbidden: unless the user answers "A" and
// picks another, the typed one is kept.
void u2cipokl::leaveAccount(const char* field) {
  get* f = accountField(field);
  if (!f || asking_) return;
  const std::string typed = f->text().toStdString();
  // Remembered because searching or browsing the chart may move the register table off the row
  // being edited.
  const std::int64_t row = bpokl_.recno();
  db::Table& rozvrh = data::firmTable(session(), "rozvrh");
  std::string account = typed;
  if (!journal::accountInChart(rozvrh, typed)) {
    asking_ = true;
    const std::size_t width = static_cast<std::size_t>(bpokl_.structure().field(bpokl_.field(field)).width);
    if (anone1(session(), unknownAccountQuestion(typed, width)) == "A") {
      const std::string picked = codelists::ui::pickAccount(session(), host());
      if (!picked.empty()) account = picked;
    }
    // Cleared only after the chart browser has closed too, as that window also takes the focus
    // from the field.
    asking_ = false;
  }
  // The register's row again, whatever the chart's search did.
  bpokl_.go(row);
  session().data().select("bpokl");
  bpokl_.set(field, text::left(account, static_cast<std::size_t>(bpokl_.structure().field(bpokl_.field(field)).width)));
  f->refreshFromSource();
}

void u2cipokl::currencyChosen() {
  bpokl_.set("mena", currency_->currentText().toStdString());
}

// The block goes both into the row and into the shared value `qblok`.
void u2cipokl::blockChosen() {
  const std::string blok = block_->value().toStdString();
  bpokl_.set("blok", blok);
  session().values().set("qblok", blok);
}

// Returns true only when the row was stored and the form released. On each failure the form stays
// open, so the user can correct the entry.
bool u2cipokl::save() {
  // leaveCode and leaveAccount hang on Enter and on focus events, not on this signal, so the code
  // is checked again below.
  for (get* g : findChildren<get*>())
    if (g->isModified()) emit g->editingFinished();
  const std::string code = registerCode(code_->text().toStdString());
  if (!codeHasTwoCharacters(code)) {
    showStop(session(), kTwoCharacters);
    code_->setFocus();
    return false;
  }
  // Two registers of one code would share one cash book, balance and numbering.
  if (codeTaken(bpokl_, code, bpokl_.recno())) {
    showStop(session(), kCodeTaken);
    code_->setFocus();
    return false;
  }
  bpokl_.set("upok", code);
  // The tick wins over a typed password. A blank entry, spaces included, leaves the password as it
  // is; otherwise the text is passed on untrimmed, as the trimming serves the test alone.
  if (noPassword_->isChecked()) {
    changePassword(bpokl_, "");
  } else if (!password_->text().trimmed().isEmpty()) {
    if (!changePassword(bpokl_, password_->text().toStdString())) {
      zprava(session(), "Heslo se nepodařilo zašifrovat, pokladna nebyla uložena.", true);
      // Leaves before TUPDATE, so a register is not stored without the password the user asked
      // for.
      return false;
    }
  }
  password_->clear();
  session().values().set("qpozn", bpokl_.text("upok"));
  // TUPDATE stores the selected table, which the checks before may have changed.
  session().data().select("bpokl");
  session().values().set("QSAVE", true);
  if (!TUPDATE(session(), Value(1))) return false;
  release(QDialog::Accepted);
  return true;
}

// The typed password is cleared separately, as it is not bound to the row and the revert does not
// reach it.
void u2cipokl::cancel() {
  password_->clear();
  session().values().set("QSAVE", false);
  bpokl_.revert(db::Scope::Row);
  // If the revert leaves no current row, the first register becomes current; in an empty table the
  // position stays at the end.
  if (bpokl_.eof()) bpokl_.goTop();
  release(QDialog::Rejected);
}

}  // namespace obr::cash::ui
