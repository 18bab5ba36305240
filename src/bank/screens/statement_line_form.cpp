/*
 * Shows one opened bank-statement line under its proposal and ends it with a save or a cancel. The
 * line is opened first; without one a message appears and no form is made. The form then owns the
 * moved-in line, and its bound controls edit the journal record. A stored save releases the form
 * as accepted, a cancel as rejected, and a save that is not stored leaves it open.
 */
#include "bank/screens/statement_line_form.h"

#include <QDialog>
#include <QGridLayout>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"

namespace obr::bank::ui {

using namespace obr::ui;

u17vuzap2::u17vuzap2(Session& session, ScreenHost& host, OpenedLine line, QWidget* parent)
    : u17vuzap2(session, host, std::move(line), "u17vuzap2", parent) {}

u17vuzap2::u17vuzap2(Session& session, ScreenHost& host, OpenedLine line, const char* name, QWidget* parent)
    : LineForm(session, host, name, parent), line_(std::move(line)) {
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  addCaptions(grid, 10, 1);
  grid->addWidget(new textbold(this, "lblNavrh", QStringLiteral("Návrh")), 1, 0);
  grid->addWidget(new textbold(this, "lblZapis", QStringLiteral("Zápis")), 2, 0);
  addProposal(grid, line_.proposal, 1, 1, true);
  addLineFields(grid, 2, 1, {.textLength = 30, .numberHint = true, .checkedAmount = true});
  // The block is the paid invoice's: shown, not typed (a save writes the invoice's).
  block_ = new saybily(this, "sayBlokZapis");
  grid->addWidget(block_, 2, 10);
  fitColumns(block_);
  layout->addLayout(grid);

  addKeepText(layout);
  addButtons(layout);
  // Inside a constructor this runs u17vuzap2's own bindLine, even when a derived form overrides
  // it; block_ must exist by now.
  bindLine();

  connect(kind_, &obcombo::chosen, this, &u17vuzap2::kindLeft);
  connectLine();
}

void u17vuzap2::bindLine() {
  LineForm::bindLine();
  block_->bind(bindField(denik_, "blok"));
}

void u17vuzap2::kindLeft() {
  if (released()) return;
  bank::kindLeft(session(), line_, kind_->value().toStdString());
  refreshForm();
  number_->setFocus();
}

void u17vuzap2::save() {
  // The focused control may still hold typed text, so it is flushed before storeLine works on the
  // line.
  flushFocusedField();
  // A save that is not stored has shown why; the line is pending again as entered.
  if (!stored(storeLine().end)) return;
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
