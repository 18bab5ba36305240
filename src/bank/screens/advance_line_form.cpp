/*
 * Builds and runs a form over one AdvanceLine and the invoice row it pays. The bases and VAT
 * amounts are bound straight to the `odfa` row, the inclusive amounts, texts and total to `line_`,
 * so the table must stand on the line's invoice whenever the form is refreshed. Leaving a field
 * calls the matching calculation in `bank` and then redraws the controls. Saving, paying and
 * printing first flush the focused field, and a save closes the form after the line has been
 * stored.
 */
#include "bank/screens/advance_line_form.h"

#include <QDialog>
#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "runtime/conversions.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The binding keeps a reference, so the number must outlive the control; that is why members of
// `line_` are bound and not locals.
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
    : LineForm(session, host, "u2vuzap4", parent), line_(std::move(line)), odfa_(session.data().get("odfa")) {
  SharedValues& v = session.values();
  // Takes an optional minus, up to nine digits and up to two decimals after a comma or a point:
  // "-12,5" passes, "1,234" does not, and an empty field is accepted.
  const auto amountValidator = [](QLineEdit* e) {
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^-?\\d{0,9}([.,]\\d{0,2})?$")), e));
  };

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  addCaptions(grid, 10, 0);
  addLineFields(grid, 1, 0, {.textLength = 35, .numberHint = true, .checkedAmount = true});
  block_ = new get(this, "txtBlok");
  block_->setMaxLength(2);
  grid->addWidget(block_, 1, 9);
  // The line as proposed at opening, read-only.
  addProposal(grid, line_.line.proposal, 2, 0, false);
  layout->addLayout(grid);

  // The VAT split.
  auto* split = new QGridLayout;
  const char* heads[] = {"", "", "Základ DPH", "Částka DPH", "Celkem", "Text"};
  for (int c = 0; c < 6; ++c)
    split->addWidget(new obr::ui::text(this, QStringLiteral("lblRozpis%1").arg(c), QString::fromUtf8(heads[c])), 0, c);
  const char* captionNames[] = {"qnazsazbyz", "qnazsazbys", "qnazsazbyn", "qnazsazby0"};
  const char* stems[] = {"Z", "S", "N", "0"};
  for (Band b : kBands) {
    // The band's number indexes the control arrays, the captions and the name stems, and gives the
    // grid row below the headings. Both name lists must therefore keep the order of the Band
    // values.
    const int i = int(b);
    const QString stem = QString::fromLatin1(stems[i]);
    QList<QWidget*>& row = bandRows_[i];
    auto* caption = new obr::ui::text(this, QStringLiteral("lblSazba") + stem, q(v.text(captionNames[i])));
    split->addWidget(caption, i + 1, 0);
    row << caption;
    // The exempt band has no rate, VAT or inclusive field, so its places in `vats_` and
    // `inclusive_` stay null.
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
    // Without a write function the total is display only; it is read from the line again at a
    // refresh.
    Binding b;
    b.read = [this] { return db::Value(line_.total); };
    b.decimals = 2;
    total_->bind(b);
  }
  split->addWidget(total_, 5, 2);
  layout->addLayout(split);

  addKeepText(layout);
  pay_ = new tlacitko(this, "cmdZaloha", QStringLiteral("Z&aplacení zálohy"));
  print_ = new tlacitko(this, "cmdTisk", QStringLiteral("&Tisk dokl. o zaplacení"));
  addButtons(layout, {pay_, print_});
  // During construction this call reaches this class's own bindLine, which needs `block_` to exist
  // already.
  bindLine();

  connect(kind_, &obcombo::chosen, this, &u2vuzap4::kindLeft);
  connectLine();
  connect(pay_, &QPushButton::clicked, this, &u2vuzap4::payAdvance);
  connect(print_, &QPushButton::clicked, this, &u2vuzap4::reprint);
}

void u2vuzap4::bindLine() {
  LineForm::bindLine();
  block_->bind(bindField(denik_, "blok"));
}

// Asks isHidden and not isVisible, because Qt reports children of a window not yet shown as
// invisible even when their row is in use.
bool u2vuzap4::bandShown(Band b) const { return !bases_[int(b)]->isHidden(); }

void u2vuzap4::init() {
  // A second reduced rate of 99 is not in use: its row is hidden, its fields keep their values.
  const bool secondReduced = bandRate(session().values(), Band::SecondReduced) != Decimal(99);
  for (QWidget* w : bandRows_[int(Band::SecondReduced)]) w->setVisible(secondReduced);
  LineForm::init();
}

// Like the other field handlers, does nothing once the form is released, so a late signal cannot
// alter a line already stored or dropped.
void u2vuzap4::kindLeft() {
  if (released()) return;
  advanceKindLeft(session(), line_, kind_->value().toStdString());
  refreshForm();
  number_->setFocus();
}

// The `bank::` prefix is needed because the method of the same name hides the calculation. After
// the exempt base, the last one, QJENFAK moves the focus straight to the save button.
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

void u2vuzap4::save() {
  flushFocusedField();
  if (!stored(saveAdvanceLine(session(), line_, false).end)) return;
  release(QDialog::Accepted);
}

// Differs from save() by the true flag given to saveAdvanceLine. The question about printing comes
// after the payment is stored, so refusing the print does not undo it; `qcisdokl` is blanked just
// after a print.
void u2vuzap4::payAdvance() {
  flushFocusedField();
  if (!stored(saveAdvanceLine(session(), line_, true).end)) return;
  if (anone(session(), kPrintQuestion) == "A") {
    print(Occasion::AfterPayment);
    session().values().set("qcisdokl", std::string(6, ' '));
  }
  release(QDialog::Accepted);
}

// Prints without saving. Afterwards the journal is selected again and the form returns to its own
// row, so the refresh shows the line being edited.
void u2vuzap4::reprint() {
  flushFocusedField();
  print(Occasion::Reprint);
  session().data().select("denik");
  backToLine();
  refreshForm();
}

void u2vuzap4::print(Occasion occasion) {
  Session& s = session();
  const AdvancePrint p = prepareAdvanceDocument(s, line_, occasion);
  {
    // The inner block destroys the print dialog before the document is finished with the values
    // prepared above.
    tiskset dialog(s, host());
    host().open(dialog);
  }
  finishAdvanceDocument(s, line_, p);
  // The split fields read whatever row `odfa` stands on, so it must return to this line's invoice
  // before the form is used further.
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
