#include "bank/screens/statement_line_form.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMap>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/entry_rules.h"
#include "journal/screens/pick_lists.h"
#include "journal/screens/validation_dialogs.h"
#include "journal/validations.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

u17vuzap2::u17vuzap2(Session& session, ScreenHost& host, OpenedLine line, QWidget* parent)
    : formular(session, host, "u17vuzap2", parent), line_(std::move(line)), denik_(session.data().get("denik")) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  db::Table& doklady = journal::ui::listTable(session, "doklady", "druh");
  db::Table& stredi = journal::ui::listTable(session, "stredi", "stredisko");
  const QString mask = q(journal::accountMask(journal::accountLength(v)));

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const char* captions[] = {"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Středisko", "Var.symbol",
                            "Blok"};
  const char* names[] = {"datum", "doklad", "cislo", "popis", "castka", "md", "dal", "stredisko", "vars", "blok"};
  for (int c = 0; c < 10; ++c) {
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + names[c], QString::fromUtf8(captions[c])), 0,
                    c + 1);
  }
  grid->addWidget(new textbold(this, "lblNavrh", QStringLiteral("Návrh")), 1, 0);
  grid->addWidget(new textbold(this, "lblZapis", QStringLiteral("Zápis")), 2, 0);
  const Line& p = line_.proposal;
  const std::string shown[] = {p.date.isEmpty() ? std::string() : p.date.format(), std::string(obr::text::trim(p.kind)),
                               p.number, std::string(obr::text::trimRight(p.text)), displayText(db::Value(p.amount), 2),
                               p.debit, p.credit, std::string(obr::text::trim(p.centre)),
                               std::string(obr::text::trim(p.vars)), std::string(obr::text::trim(p.block))};
  for (int c = 0; c < 10; ++c) {
    auto* f = new saybily(this, QStringLiteral("say") + names[c]);
    f->setText(q(shown[c]));
    proposal_[QString::fromLatin1(names[c])] = f;
    grid->addWidget(f, 1, c + 1);
  }

  date_ = new cntdatumovka(session, this, "cntDatum");
  grid->addWidget(date_, 2, 1);
  kind_ = journal::ui::listOf(this, "cboDoklad", doklady, "druh", "nazev", false);
  kind_->bind(journal::ui::bindPicked(v, "qdruhdokl", doklady, "druh"));
  grid->addWidget(kind_, 2, 2);
  number_ = new get(this, "txtCislo");
  number_->setMaxLength(10);
  number_->setToolTip(QStringLiteral("Max.číslo zvoleného dokladu"));
  grid->addWidget(number_, 2, 3);
  text_ = new get(this, "txtPopis");
  text_->setMaxLength(30);
  grid->addWidget(text_, 2, 4);
  amount_ = new get(this, "txtCastka");
  amount_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}([.,]\\d{0,2})?$")), amount_));
  grid->addWidget(amount_, 2, 5);
  debit_ = new get(this, "txtMd");
  debit_->setInputMask(mask);
  debit_->bind(bindValue(v, "qmd"));
  grid->addWidget(debit_, 2, 6);
  credit_ = new get(this, "txtDal");
  credit_->setInputMask(mask);
  credit_->bind(bindValue(v, "qdal"));
  grid->addWidget(credit_, 2, 7);
  centre_ = journal::ui::listOf(this, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->bind(journal::ui::bindPicked(v, "qstre", stredi, "stredisko"));
  grid->addWidget(centre_, 2, 8);
  vars_ = new get(this, "txtVars");
  vars_->setMaxLength(10);
  grid->addWidget(vars_, 2, 9);
  // The block is the paid invoice's: shown, not typed (a save writes the invoice's).
  block_ = new saybily(this, "sayBlokZapis");
  grid->addWidget(block_, 2, 10);
  // Each column is as wide as what it holds (the text its thirty characters,
  // the block its two), not a line edit's default: ten default-wide columns
  // would make the form wider than a notebook's screen.
  const int account = journal::accountLength(v) + 1;  // with its dot
  const std::pair<const char*, int> widths[] = {{"cislo", 10}, {"popis", 30}, {"castka", 13}, {"md", account},
                                                {"dal", account}, {"vars", 10}, {"blok", 2}};
  const QMap<QString, QWidget*> entries = {{"cislo", number_}, {"popis", text_}, {"castka", amount_},
                                           {"md", debit_},     {"dal", credit_}, {"vars", vars_},
                                           {"blok", block_}};
  for (const auto& [name, characters] : widths) {
    const QString column = QString::fromLatin1(name);
    for (QWidget* w : {static_cast<QWidget*>(proposal_.value(column)), entries.value(column)})
      w->setFixedWidth(w->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 14);
  }
  layout->addLayout(grid);

  keepText_ = new obcheck(this, "chkTextucel", QStringLiteral(" Uložit text a znovu načíst"));
  keepText_->bind(bindNumberFlag(v, "textucel"));
  layout->addWidget(keepText_);

  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  buttons_ = new dotazsave(session, this, "dotazsave1");
  bottom->addWidget(buttons_);
  layout->addLayout(bottom);
  bindLine();

  connect(kind_, &obcombo::chosen, this, &u17vuzap2::kindLeft);
  connect(number_, &QLineEdit::editingFinished, this, &u17vuzap2::numberLeft);
  connect(debit_, &QLineEdit::editingFinished, this, &u17vuzap2::debitLeft);
  connect(credit_, &QLineEdit::editingFinished, this, &u17vuzap2::creditLeft);
  connect(centre_, &obcombo::chosen, this, &u17vuzap2::centreLeft);
  buttons_->ulozit()->setAction([this] { save(); });
  buttons_->storno()->setAction([this] { cancel(); });
}

void u17vuzap2::bindLine() {
  date_->bind(bindField(denik_, "datum"));
  number_->bind(bindField(denik_, "cisdokl"));
  text_->bind(bindField(denik_, "popis"));
  Binding amount = bindField(denik_, "castka");
  amount.decimals = 2;
  amount_->bind(amount);
  vars_->bind(bindField(denik_, "vars"));
  block_->bind(bindField(denik_, "blok"));
}

get* u17vuzap2::proposalField(const char* name) const { return proposal_.value(QString::fromLatin1(name)); }

void u17vuzap2::init() {
  setWindowTitle(q(lineCaption(session().values())));
  session().data().select("denik");
  refreshForm();
  date_->field()->setFocus();
}

std::string u17vuzap2::checkAccountField(get* field) {
  // The account dialog takes the focus from the field: that is not the user leaving it again.
  const QScopedValueRollback<bool> busy(checking_, true);
  journal::ui::ValidationScreens dialogs(session(), host());
  const std::string account = accountLeft(session(), journal::accountOfField(field->text().toStdString()), dialogs);
  field->setText(q(account));
  field->setModified(false);
  session().data().select("denik");
  if (denik_.recno() != line_.row) denik_.go(line_.row);
  return account;
}

void u17vuzap2::kindLeft() {
  if (released()) return;
  bank::kindLeft(session(), line_, kind_->value().toStdString());
  refreshForm();
  number_->setFocus();
}

void u17vuzap2::numberLeft() {
  if (released()) return;
  session().values().set("qcisdokl", std::string(obr::text::trim(number_->text().toStdString())));
}

void u17vuzap2::debitLeft() {
  if (checking_ || released()) return;
  session().values().set("qmd", checkAccountField(debit_));
}

void u17vuzap2::creditLeft() {
  if (checking_ || released()) return;
  session().values().set("qdal", checkAccountField(credit_));
}

void u17vuzap2::centreLeft() {
  if (released()) return;
  if (denik_.recno() != line_.row) denik_.go(line_.row);
  denik_.set("stredisko", session().values().text("qstre"));
}

void u17vuzap2::flushFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && isAncestorOf(field) && field->isModified()) emit field->editingFinished();
}

void u17vuzap2::save() {
  flushFocusedField();
  const SaveOutcome r = saveLine(session(), line_);
  if (r.end != SaveEnd::Saved) {
    // Shown by the save; the line is pending again as entered.
    bindLine();
    refreshForm();
    return;
  }
  release(QDialog::Accepted);
}

void u17vuzap2::cancel() {
  cancelLine(session(), line_);
  release(QDialog::Rejected);
}

int open_u17vuzap2(Session& s, ScreenHost& host, Purpose purpose) {
  std::optional<OpenedLine> line = openLine(s, purpose);
  if (!line) {
    zprava(s, kNoInvoice);
    return QDialog::Rejected;
  }
  u17vuzap2 form(s, host, std::move(*line));
  return host.open(form);
}

}  // namespace obr::bank::ui
