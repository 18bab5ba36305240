#include "bank/screens/advance_line_form.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/entry_rules.h"
#include "journal/screens/pick_lists.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

Binding bindAmount(Decimal& d) {
  Binding b;
  b.read = [&d] { return db::Value(d); };
  b.write = [&d](const db::Value& x) { d = x.number(); };
  b.decimals = 2;
  return b;
}
Binding bindText(std::string& s) {
  Binding b;
  b.read = [&s] { return db::Value(s); };
  b.write = [&s](const db::Value& x) { s = x.text(); };
  return b;
}

Binding bindMoney(db::Table& t, const char* field) {
  Binding b = bindField(t, field);
  b.decimals = 2;
  return b;
}

constexpr Band kBands[] = {Band::Basic, Band::Reduced, Band::SecondReduced, Band::Exempt};

}  // namespace

u2vuzap4::u2vuzap4(Session& session, ScreenHost& host, AdvanceLine line, QWidget* parent)
    : formular(session, host, "u2vuzap4", parent),
      line_(std::move(line)),
      denik_(session.data().get("denik")),
      odfa_(session.data().get("odfa")) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  db::Table& doklady = journal::ui::listTable(session, "doklady", "druh");
  db::Table& stredi = journal::ui::listTable(session, "stredi", "stredisko");
  const QString mask = q(journal::accountMask(journal::accountLength(v)));
  const auto amountValidator = [](QLineEdit* e) {
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?\\d{0,9}([.,]\\d{0,2})?$")), e));
  };

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const char* captions[] = {"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Středisko", "Var.symbol",
                            "Blok"};
  const char* names[] = {"datum", "doklad", "cislo", "popis", "castka", "md", "dal", "stredisko", "vars", "blok"};
  for (int c = 0; c < 10; ++c)
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + names[c], QString::fromUtf8(captions[c])), 0, c);

  date_ = new cntdatumovka(session, this, "cntDatum");
  grid->addWidget(date_, 1, 0);
  kind_ = journal::ui::listOf(this, "cboDoklad", doklady, "druh", "nazev", false);
  kind_->bind(journal::ui::bindPicked(v, "qdruhdokl", doklady, "druh"));
  grid->addWidget(kind_, 1, 1);
  number_ = new get(this, "txtCislo");
  number_->setMaxLength(10);
  number_->setToolTip(QStringLiteral("Max.číslo zvoleného dokladu"));
  grid->addWidget(number_, 1, 2);
  text_ = new get(this, "txtPopis");
  text_->setMaxLength(35);
  grid->addWidget(text_, 1, 3);
  amount_ = new get(this, "txtCastka");
  amountValidator(amount_);
  grid->addWidget(amount_, 1, 4);
  debit_ = new get(this, "txtMd");
  debit_->setInputMask(mask);
  debit_->bind(bindValue(v, "qmd"));
  grid->addWidget(debit_, 1, 5);
  credit_ = new get(this, "txtDal");
  credit_->setInputMask(mask);
  credit_->bind(bindValue(v, "qdal"));
  grid->addWidget(credit_, 1, 6);
  centre_ = journal::ui::listOf(this, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->bind(journal::ui::bindPicked(v, "qstre", stredi, "stredisko"));
  grid->addWidget(centre_, 1, 7);
  vars_ = new get(this, "txtVars");
  vars_->setMaxLength(10);
  grid->addWidget(vars_, 1, 8);
  block_ = new get(this, "txtBlok");
  block_->setMaxLength(2);
  grid->addWidget(block_, 1, 9);

  // The line as proposed at opening, read-only.
  const Line& p = line_.line.proposal;
  const std::string shown[] = {p.date.isEmpty() ? std::string() : p.date.format(), std::string(obr::text::trim(p.kind)),
                               p.number, std::string(obr::text::trimRight(p.text)), displayText(db::Value(p.amount), 2),
                               p.debit, p.credit, std::string(obr::text::trim(p.centre)),
                               std::string(obr::text::trim(p.vars))};
  for (int c = 0; c < 9; ++c) {
    auto* f = new saybily(this, QStringLiteral("say") + names[c]);
    f->setText(q(shown[c]));
    grid->addWidget(f, 2, c);
  }
  layout->addLayout(grid);

  // The VAT split.
  auto* split = new QGridLayout;
  const char* heads[] = {"", "", "Základ DPH", "Částka DPH", "Celkem", "Text"};
  for (int c = 0; c < 6; ++c)
    split->addWidget(new obr::ui::text(this, QStringLiteral("lblRozpis%1").arg(c), QString::fromUtf8(heads[c])), 0, c);
  const char* captionNames[] = {"qnazsazbyz", "qnazsazbys", "qnazsazbyn", "qnazsazby0"};
  const char* stems[] = {"Z", "S", "N", "0"};
  for (Band b : kBands) {
    const int i = int(b);
    const QString stem = QString::fromLatin1(stems[i]);
    QList<QWidget*>& row = bandRows_[i];
    auto* caption = new obr::ui::text(this, QStringLiteral("lblSazba") + stem, q(v.text(captionNames[i])));
    split->addWidget(caption, i + 1, 0);
    row << caption;
    if (b != Band::Exempt) {
      const Decimal rate = bandRate(v, b);
      auto* shownRate = new obr::ui::text(this, QStringLiteral("lblProcento") + stem,
                                          q(numberText(rate.round(0), 2, 0)) + QStringLiteral(" %"));
      split->addWidget(shownRate, i + 1, 1);
      row << shownRate;
    }
    bases_[i] = new get(this, QStringLiteral("txtZaklad") + stem);
    amountValidator(bases_[i]);
    bases_[i]->bind(bindMoney(odfa_, bank::baseField(b)));
    split->addWidget(bases_[i], i + 1, 2);
    row << bases_[i];
    if (b != Band::Exempt) {
      vats_[i] = new get(this, QStringLiteral("txtDph") + stem);
      amountValidator(vats_[i]);
      vats_[i]->bind(bindMoney(odfa_, bank::vatField(b)));
      split->addWidget(vats_[i], i + 1, 3);
      inclusive_[i] = new get(this, QStringLiteral("txtCelkem") + stem);
      amountValidator(inclusive_[i]);
      inclusive_[i]->bind(bindAmount(line_.inclusive[i]));
      split->addWidget(inclusive_[i], i + 1, 4);
      row << vats_[i] << inclusive_[i];
      connect(vats_[i], &get::stored, this, &u2vuzap4::vatLeft);
      connect(inclusive_[i], &get::stored, this, [this, b] { inclusiveLeft(b); });
    }
    texts_[i] = new get(this, QStringLiteral("txtText") + stem);
    texts_[i]->setMaxLength(35);
    texts_[i]->bind(bindText(line_.texts[i]));
    split->addWidget(texts_[i], i + 1, 5);
    row << texts_[i];
    connect(bases_[i], &get::stored, this, [this, b] { baseLeft(b); });
  }
  split->addWidget(new obr::ui::text(this, "lblCelkem", QStringLiteral("Celkem")), 5, 1);
  total_ = new saybily(this, "sayCelkem");
  {
    Binding b;
    b.read = [this] { return db::Value(line_.total); };
    b.decimals = 2;
    total_->bind(b);
  }
  split->addWidget(total_, 5, 2);
  layout->addLayout(split);

  auto* keepText = new obcheck(this, "chkTextucel", QStringLiteral(" Uložit text a znovu načíst"));
  keepText->bind(bindNumberFlag(v, "textucel"));
  layout->addWidget(keepText);

  auto* bottom = new QHBoxLayout;
  pay_ = new tlacitko(this, "cmdZaloha", QStringLiteral("Z&aplacení zálohy"));
  print_ = new tlacitko(this, "cmdTisk", QStringLiteral("&Tisk dokl. o zaplacení"));
  bottom->addWidget(pay_);
  bottom->addWidget(print_);
  bottom->addStretch();
  buttons_ = new dotazsave(session, this, "dotazsave1");
  bottom->addWidget(buttons_);
  layout->addLayout(bottom);
  bindLine();

  connect(kind_, &obcombo::chosen, this, &u2vuzap4::kindLeft);
  connect(number_, &QLineEdit::editingFinished, this, [this] {
    if (!released()) this->session().values().set("qcisdokl", std::string(obr::text::trim(number_->text().toStdString())));
  });
  connect(debit_, &QLineEdit::editingFinished, this, [this] { accountLeft(debit_, "qmd"); });
  connect(credit_, &QLineEdit::editingFinished, this, [this] { accountLeft(credit_, "qdal"); });
  connect(centre_, &obcombo::chosen, this, &u2vuzap4::centreLeft);
  connect(pay_, &QPushButton::clicked, this, &u2vuzap4::payAdvance);
  connect(print_, &QPushButton::clicked, this, &u2vuzap4::reprint);
  buttons_->ulozit()->setAction([this] { save(); });
  buttons_->storno()->setAction([this] { cancel(); });
}

void u2vuzap4::bindLine() {
  date_->bind(bindField(denik_, "datum"));
  number_->bind(bindField(denik_, "cisdokl"));
  text_->bind(bindField(denik_, "popis"));
  Binding amount = bindField(denik_, "castka");
  amount.decimals = 2;
  amount_->bind(amount);
  vars_->bind(bindField(denik_, "vars"));
  block_->bind(bindField(denik_, "blok"));
}

bool u2vuzap4::bandShown(Band b) const { return !bases_[int(b)]->isHidden(); }

void u2vuzap4::init() {
  setWindowTitle(q(lineCaption(session().values())));
  // A second reduced rate of 99 is not in use: its row is hidden, its fields keep their values.
  const bool secondReduced = bandRate(session().values(), Band::SecondReduced) != Decimal(99);
  for (QWidget* w : bandRows_[int(Band::SecondReduced)]) w->setVisible(secondReduced);
  session().data().select("denik");
  refreshForm();
  date_->field()->setFocus();
}

void u2vuzap4::kindLeft() {
  if (released()) return;
  advanceKindLeft(session(), line_, kind_->value().toStdString());
  refreshForm();
  number_->setFocus();
}

void u2vuzap4::centreLeft() {
  if (released()) return;
  if (denik_.recno() != line_.line.row) denik_.go(line_.line.row);
  denik_.set("stredisko", session().values().text("qstre"));
}

void u2vuzap4::baseLeft(Band b) {
  if (released()) return;
  bank::baseLeft(session(), line_, b);
  refreshForm();
  if (b == Band::Exempt && session().values().logical("QJENFAK")) buttons_->ulozit()->setFocus();
}

void u2vuzap4::vatLeft() {
  if (released()) return;
  bank::vatLeft(session(), line_);
  refreshForm();
}

void u2vuzap4::inclusiveLeft(Band b) {
  if (released()) return;
  bank::inclusiveLeft(session(), line_, b);
  refreshForm();
}

void u2vuzap4::accountLeft(get* field, const char* value) {
  if (checking_ || released()) return;
  // The account dialog takes the focus from the field: that is not the user leaving it again.
  const QScopedValueRollback<bool> busy(checking_, true);
  journal::ui::ValidationScreens dialogs(session(), host());
  const std::string account =
      bank::accountLeft(session(), journal::accountOfField(field->text().toStdString()), dialogs);
  field->setText(q(account));
  field->setModified(false);
  session().values().set(value, account);
  session().data().select("denik");
  if (denik_.recno() != line_.line.row) denik_.go(line_.line.row);
}

void u2vuzap4::flushFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && isAncestorOf(field) && field->isModified()) emit field->editingFinished();
}

void u2vuzap4::save() {
  flushFocusedField();
  if (saveAdvanceLine(session(), line_, false).end != SaveEnd::Saved) {
    bindLine();
    refreshForm();
    return;
  }
  release(QDialog::Accepted);
}

void u2vuzap4::payAdvance() {
  flushFocusedField();
  if (saveAdvanceLine(session(), line_, true).end != SaveEnd::Saved) {
    bindLine();
    refreshForm();
    return;
  }
  if (anone(session(), kPrintQuestion) == "A") {
    print(Occasion::AfterPayment);
    session().values().set("qcisdokl", std::string(6, ' '));
  }
  release(QDialog::Accepted);
}

void u2vuzap4::reprint() {
  flushFocusedField();
  print(Occasion::Reprint);
  session().data().select("denik");
  if (denik_.recno() != line_.line.row) denik_.go(line_.line.row);
  refreshForm();
}

void u2vuzap4::print(Occasion occasion) {
  Session& s = session();
  const AdvancePrint p = prepareAdvanceDocument(s, line_, occasion);
  {
    tiskset dialog(s, host());
    host().open(dialog);
  }
  finishAdvanceDocument(s, line_, p);
  if (odfa_.recno() != line_.line.invoice) odfa_.go(line_.line.invoice);
}

void u2vuzap4::cancel() {
  cancelAdvanceLine(session(), line_);
  release(QDialog::Rejected);
}

int open_u2vuzap4(Session& s, ScreenHost& host) {
  std::optional<AdvanceLine> line = openAdvanceLine(s);
  if (!line) {
    zprava(s, kNoInvoice);
    return QDialog::Rejected;
  }
  u2vuzap4 form(s, host, std::move(*line));
  return host.open(form);
}

}  // namespace obr::bank::ui
