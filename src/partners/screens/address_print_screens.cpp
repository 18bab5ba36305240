/*
 * Runs the dialog that chooses which addresses are printed and on what, and the smaller one that
 * marks the labels left on a started sheet. The source table is chosen on opening, init sets the
 * controls by what that table holds, and print turns the choices into shared values and a print
 * cursor before it opens tiskset. The label dialog hands its result back through answer(), where a
 * negative number means that nothing was chosen.
 */
#include "partners/screens/address_print_screens.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "partners/address_prints.h"
#include "runtime/dialogs.h"
#include "runtime/screens/buttons.h"
#include "runtime/screens/screen_host.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"

namespace obr::partners::ui {

namespace {

// The two colours carry the state of a label, since remaining() reads it back from the button's
// style; they must stay different.
const QColor kRemaining(138, 162, 181);
const QColor kUsed(212, 208, 200);

// Used both to set and to compare the style, so the two texts match exactly: the colour 138, 162,
// 181 gives "background-color: #8aa2b5;".
QString colourStyle(const QColor& c) { return QStringLiteral("background-color: %1;").arg(c.name()); }

}  // namespace

int open_crmtskad(Session& s, obr::ui::ScreenHost& host, const db::Value& source) {
  if (!source.isText()) {
    zprava(s, kWrongParameter, true);
    return QDialog::Rejected;
  }
  // "adrekos", in any case and with blanks around it, picks the contact persons; any other text
  // picks the partners.
  crmtskad screen(s, host, text::lower(text::trim(source.text())) == "adrekos");
  return host.open(screen);
}

// Builds the controls only; init sets their state. The option numbers start at 1 and are cast to
// PrintRange and PrintType in print, so the order of the captions must agree with those types.
crmtskad::crmtskad(Session& session, obr::ui::ScreenHost& host, bool persons, QWidget* parent)
    : formular(session, host, kPrintScreen, parent), persons_(persons) {
  setAskOnRelease(false);
  auto* main = new QVBoxLayout(this);
  range_ = new obr::ui::oboptions(
      this, QStringLiteral("opgRozsah"),
      {QStringLiteral("Všechny"), QStringLiteral("Pouze označené"), QStringLiteral("Pouze aktuální")},
      QStringLiteral("Tisknout adresy"));
  range_->option(1)->setToolTip(QStringLiteral("Vytiskne všechny zobrazené adresy"));
  range_->option(2)->setToolTip(
      QStringLiteral("Vytiskne všechny adresy, které mají zaškrtnuté políčko na levé straně"));
  range_->option(3)->setToolTip(QStringLiteral("Vytiskne pouze aktuální položku"));
  main->addWidget(range_);
  type_ = new obr::ui::oboptions(this, QStringLiteral("opgTyp"),
                                 {QStringLiteral("Hromadný"), QStringLiteral("1 adresa na A4"),
                                  QStringLiteral("Obálka C5"), QStringLiteral("Obálka C6"),
                                  QStringLiteral("Obálka DL"), QStringLiteral("Štítky 7x3")},
                                 QStringLiteral("Typ tisku"));
  type_->option(1)->setToolTip(QStringLiteral("Adresy se tisknou jako seznam"));
  type_->option(2)->setToolTip(QStringLiteral("Tisk na A4 pro obálku s okénkem"));
  type_->option(3)->setToolTip(QStringLiteral("Obálka o velikosti 162x229 mm"));
  type_->option(4)->setToolTip(QStringLiteral("Obálka o velikosti 114x162 mm (většinou na obsílky)"));
  type_->option(5)->setToolTip(QStringLiteral("Obálka o velikosti 110x220 mm (většinou na faktury)"));
  main->addWidget(type_);
  incomplete_ = new obr::ui::obcheck(this, QStringLiteral("chkNekompletni"), QStringLiteral("1. arch nekompletní"));
  nameFirst_ = new obr::ui::obcheck(this, QStringLiteral("chkJmenoPrvni"), QStringLiteral("Tisknout jméno první"));
  main->addWidget(incomplete_);
  main->addWidget(nameFirst_);
  auto* buttons = new QHBoxLayout;
  main->addLayout(buttons);
  print_ = new obr::ui::button(this, QStringLiteral("cmdTisk"), QStringLiteral("&Tisk"));
  back_ = new obr::ui::button(this, QStringLiteral("cmdNavrat"), QStringLiteral("&Návrat"));
  back_->setProperty(obr::ui::kCancelProperty, true);
  buttons->addWidget(print_);
  buttons->addWidget(back_);
  // Only enables or disables the box and leaves its tick, so print tests the print type as well.
  connect(type_, &obr::ui::oboptions::chosen, this, [this](int option) {
    incomplete_->setEnabled(option == static_cast<int>(PrintType::Labels));
  });
  connect(print_, &QPushButton::clicked, this, &crmtskad::print);
  connect(back_, &QPushButton::clicked, this, [this] { release(QDialog::Rejected); });
}

void crmtskad::init() {
  setWindowTitle(QStringLiteral("Tisk"));
  db::Table& source = session().data().get(persons_ ? "adrekos" : "adresys");
  session().data().select(source.alias());
  // Needs at least one marked row, whereas the other two ranges and the print button depend on the
  // table not standing at its end.
  range_->option(2)->setEnabled(countMarked(source) > 0);
  const bool none = source.eof();
  range_->option(1)->setEnabled(!none);
  range_->option(3)->setEnabled(!none);
  print_->setEnabled(!none);
  range_->setValue(1);
  type_->setValue(1);
  incomplete_->setChecked(false);
  // Set directly to agree with print type 1, chosen just above, which uses no labels.
  incomplete_->setEnabled(false);
  nameFirst_->setChecked(true);
}

// The order matters: the report's name, the used labels, the cursor and the name order must be
// ready before tiskset opens, and the cursor may go only after it.
void crmtskad::print() {
  Session& s = session();
  const auto type = static_cast<PrintType>(type_->value());
  s.values().set("qnazreport", printReport(type, persons_));
  int used = 0;
  if (type == PrintType::Labels && incomplete_->isChecked()) {
    crmlbls labels(s, host());
    host().open(labels);
    // Leaves before the print cursor is built, so there is nothing to clean up.
    if (labels.answer() < 0) return;  // nothing printed; the screen stays for another choice
    used = labels.answer();
  }
  const std::string source = persons_ ? "adrekos" : "adresys";
  // The count of used labels is passed on for labels only; other print types get 0.
  buildPrintCursor(s, persons_, static_cast<PrintRange>(range_->value()), type == PrintType::Labels ? used : 0);
  // The address block reads this value when it makes its lines, hence before the print dialog.
  s.values().set("QCRMJMFIRST", nameFirst_->isChecked());
  hide();
  {
    // The inner block ends the dialog's life before the cursor is closed below.
    obr::ui::tiskset dialog(s, host());
    host().open(dialog);
  }
  if (s.data().isOpen(kPrintCursor)) s.data().close(kPrintCursor);
  // Makes the source table current again, as init had left it, after the work with the print
  // cursor.
  s.data().select(source);
  release(QDialog::Accepted);
}

crmlbls::crmlbls(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, kLabelsScreen, parent) {
  setAskOnRelease(false);
  auto* main = new QVBoxLayout(this);
  main->addWidget(
      new QLabel(QStringLiteral("Označte zbývající štítky na archu (modře označené jsou zbývající)"), this));
  auto* sheet = new QGridLayout;
  main->addLayout(sheet);
  // Seven rows of three, counted from 1 at the top left: label 5 is kept at index 4 and stands in
  // row 1, column 1, both counted from 0. All begin in the colour of used ones until a label is
  // clicked.
  for (int n = 1; n <= 21; ++n) {
    auto* b = new obr::ui::button(this, QStringLiteral("cmdStitek%1").arg(n), QString::number(n));
    b->setMinimumSize(70, 30);
    b->setStyleSheet(colourStyle(kUsed));
    positions_[static_cast<std::size_t>(n - 1)] = b;
    sheet->addWidget(b, (n - 1) / 3, (n - 1) % 3);
    connect(b, &QPushButton::clicked, this, [this, n] { click(n); });
  }
  auto* buttons = new QHBoxLayout;
  main->addLayout(buttons);
  ok_ = new obr::ui::button(this, QStringLiteral("cmdOK"), QStringLiteral("O&K"));
  back_ = new obr::ui::button(this, QStringLiteral("cmdNavrat"), QStringLiteral("&Návrat"));
  back_->setProperty(obr::ui::kCancelProperty, true);
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  connect(ok_, &QPushButton::clicked, this, [this] {
    // Without a chosen label the dialog stays open, so an accepted answer is not negative.
    if (answer_ < 0) {
      zprava(this->session(), kNoLabel, true);
      return;
    }
    release(QDialog::Accepted);
  });
  connect(back_, &QPushButton::clicked, this, [this] {
    // An earlier click may have left a count here; without the reset print would take it as
    // confirmed and go on.
    answer_ = -1;
    release(QDialog::Rejected);
  });
}

void crmlbls::init() { setWindowTitle(QStringLiteral("Výběr štítků")); }

// The clicked label is the first free one: a click on 4 shows 1 to 3 as used and 4 to 21 as
// remaining. All 21 are coloured anew, so a later click can move the border either way.
void crmlbls::click(int n) {
  for (int i = 1; i <= 21; ++i) position(i)->setStyleSheet(colourStyle(i >= n ? kRemaining : kUsed));
  answer_ = usedLabelsFor(n);
}

bool crmlbls::remaining(int n) const { return position(n)->styleSheet() == colourStyle(kRemaining); }

}  // namespace obr::partners::ui
