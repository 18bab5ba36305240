/*
 * Lays out a grid of amount labels in the constructor and fills it from the session's shared
 * values in init(), which writes through the label pointers and so needs the constructor's work
 * done. Headings take grid row 0 and captions column 0, so cells_[r][c] sits at grid row r + 1,
 * column c + 1. print() and balance() hand over to other screens, the first by way of a shared
 * value, the second through links_.
 */
#include "vat/screens/summary_popup.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "runtime/screens/labels.h"
#include "runtime/screens/tiskset.h"
#include "runtime/text.h"
#include "vat/vat_reports.h"

namespace obr::vat::ui {

using namespace obr::ui;

QString summaryAmount(const Decimal& d) { return QString::fromStdString(d.format(2, true)); }

eisumdph::eisumdph(Session& session, ScreenHost& host, VatLinks links, QWidget* parent)
    : formular(session, host, "eisumdph", parent), links_(std::move(links)) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblSumar", QStringLiteral("Sumář DPH")));
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  const QString heads[] = {QStringLiteral("Základ"), QStringLiteral("Částka DPH"), QStringLiteral("Celkem")};
  for (int c = 0; c < 3; ++c) grid->addWidget(new textbold(this, QStringLiteral("lblHead%1").arg(c), heads[c]), 0, c + 1);
  grid->addWidget(new obr::ui::text(this, "lblOsvob", QStringLiteral("Osvobozeno")), 1, 0);
  for (int r = 0; r < 3; ++r) {
    rateLabels_[r] = new obr::ui::text(this, QStringLiteral("lblSazba%1").arg(r + 1));
    grid->addWidget(rateLabels_[r], r + 2, 0);
  }
  grid->addWidget(new textbold(this, "lblCelkem", QStringLiteral("Celkem")), 5, 0);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 3; ++c) {
      // The exempt row has a base only. Its other two pointers stay null, which is why shown()
      // tests a cell before reading it.
      if (r == 0 && c > 0) continue;
      cells_[r][c] = new QLabel(this);
      cells_[r][c]->setObjectName(QStringLiteral("txtSuma%1%2").arg(r).arg(c));
      cells_[r][c]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      grid->addWidget(cells_[r][c], r + 1, c + 1);
    }
  period_ = new QLabel(this);
  period_->setObjectName("txtObdobi");
  layout->addWidget(period_);

  auto* buttons = new QHBoxLayout;
  back_ = new buttonkonec(session, this, "cmdNavrat");
  print_ = new buttontisk(session, this, "cmdTisk");
  print_->setAction([this] { print(); });
  balance_ = new button(this, "cmdStav", QStringLiteral("Stav účtu"));
  balance_->setToolTip(QStringLiteral("Stav účtu k datumu zvoleného záznamu"));
  // balance() opens the link without asking whether it exists, so a missing opener is caught here:
  // a disabled button emits no clicked().
  if (!links_.has(screen::kBalance)) {
    balance_->setEnabled(false);
    balance_->setToolTip(kNotReady);
  }
  connect(balance_, &QPushButton::clicked, this, [this] { balance(); });
  for (QPushButton* b : std::initializer_list<QPushButton*>{back_, print_, balance_}) buttons->addWidget(b);
  layout->addLayout(buttons);
}

void eisumdph::init() {
  setWindowTitle(QStringLiteral("Suma DPH "));
  back_->setText(QStringLiteral("&Návrat"));
  const SharedValues& v = session().values();
  auto rate = [&v](const char* name) {
    return QStringLiteral("Sazba ") + QString::fromStdString(v.exists(name) ? v.number(name).toString() : "") + " %";
  };
  rateLabels_[0]->setText(rate("qsazba1"));
  rateLabels_[1]->setText(rate("qsazba2"));
  rateLabels_[2]->setText(rate("qsazban"));
  // A missing `qsazban` counts as 99, so the second reduced row is then hidden along with its rate
  // label, which would have no number.
  const Summary s = summaryOf(BandTotals::fromValues(v), v.exists("qsazban") ? v.number("qsazban") : Decimal(99));
  cells_[0][0]->setText(summaryAmount(s.exempt));
  // The order must match the rate labels: index 2, the second band, fills cells_[3] beside
  // rateLabels_[2], and index 3, the totals, fills cells_[4].
  const SummaryRow* rows[] = {&s.reduced, &s.basic, &s.second, &s.totals};
  for (int r = 0; r < 4; ++r) {
    cells_[r + 1][0]->setText(summaryAmount(rows[r]->base));
    cells_[r + 1][1]->setText(summaryAmount(rows[r]->tax));
    cells_[r + 1][2]->setText(summaryAmount(rows[r]->total));
  }
  rateLabels_[2]->setVisible(s.secondShown);
  for (int c = 0; c < 3; ++c) cells_[3][c]->setVisible(s.secondShown);
  auto date = [&v](const char* name) { return QString::fromStdString(v.exists(name) ? v.date(name).format() : ""); };
  period_->setText(QStringLiteral("Od datumu ") + date("datod") + QStringLiteral("   Do datumu ") + date("datdo"));
}

QString eisumdph::shown(int row, int column) const {
  return cells_[row][column] ? cells_[row][column]->text() : QString();
}

// isHidden() reads the label's own flag, as init() set it; isVisible() would also be false
// whenever the popup itself is not on screen.
bool eisumdph::secondBandShown() const { return !cells_[3][0]->isHidden(); }

QString eisumdph::period() const { return period_->text(); }

void eisumdph::print() {
  // The dialog gets no report name as an argument, so the name has to be in the shared values
  // before it is built and opened.
  session().values().set("qnazreport", kSummaryReport);
  tiskset dialog(session(), host());
  host().open(dialog);
}

void eisumdph::balance() {
  links_.open(screen::kBalance, session(), host());
  back_->setFocus();
}

}  // namespace obr::vat::ui
