/*
 * Shows three accounts of the current bank account row and two invoice totals, for reading only.
 * The constructor lays out empty labels; init() then takes an account code from each of three
 * `bucty` columns, has summaryLine() look it up in `rozvrh`, and reads the totals from the shared
 * values. Tables and shared values therefore have to be ready before open_u2sumuc() is called, as
 * init() reads them once.
 */
#include "journal/screens/account_summary.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "journal/account_summary.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using namespace obr::ui;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// The pattern "999 999 999.99": blanks between thousands, two places.
QString amount(Decimal d) { return q(d.format(2, true)); }

// Index i ties a caption to the `bucty` column below it and to grid row i, so both arrays must
// keep the same order and length.
constexpr const char* kCaptions[] = {"Párování MD:", "Párování DAL:", "Účet banky:"};
constexpr const char* kColumns[] = {"uvpmadat", "uvpdal", "uvpbanka"};

}  // namespace

u2sumuc::u2sumuc(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("U2SUMUC"), parent) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, QStringLiteral("Label1"), kSummaryHeading));
  auto* grid = new QGridLayout;
  // Object names count from 1 while arrays and grid rows count from 0: i = 0 makes "Ucet1" in row
  // 0.
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<std::size_t>(i);
    grid->addWidget(new obr::ui::text(this, QStringLiteral("Caption%1").arg(i + 1), QString::fromUtf8(kCaptions[i])), i, 0);
    accounts_[n] = new obr::ui::text(this, QStringLiteral("Ucet%1").arg(i + 1));
    names_[n] = new obr::ui::text(this, QStringLiteral("Nazev%1").arg(i + 1));
    balances_[n] = new obr::ui::text(this, QStringLiteral("Zustatek%1").arg(i + 1));
    balances_[n]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(accounts_[n], i, 1);
    grid->addWidget(names_[n], i, 2);
    grid->addWidget(balances_[n], i, 3);
  }
  // The caption spans columns 0 to 2, which puts the total in column 3, under the balances.
  grid->addWidget(new obr::ui::text(this, QStringLiteral("Label2"), QStringLiteral("Pohledávky z faktur")), 3, 0, 1, 3);
  receivables_ = new obr::ui::text(this, QStringLiteral("Pohl1"));
  receivables_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(receivables_, 3, 3);
  grid->addWidget(new obr::ui::text(this, QStringLiteral("Label3"), QStringLiteral("Závazky z faktur")), 4, 0, 1, 3);
  payables_ = new obr::ui::text(this, QStringLiteral("Zava1"));
  payables_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  grid->addWidget(payables_, 4, 3);
  layout->addLayout(grid);
  back_ = new buttonnavrat(session, this, QStringLiteral("Buttonnavrat1"));
  layout->addWidget(back_, 0, Qt::AlignRight);
}

void u2sumuc::init() {
  SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("STAV ÚČTU - ") + q(v.text("Qfirma")) + q(v.text("Qqrok")));
  // Either table may be missing: find() then gives null and the screen still opens.
  db::Table* bucty = session().data().find("bucty");
  db::Table* rozvrh = session().data().find("rozvrh");
  for (int i = 0; i < 3; ++i) {
    const auto n = static_cast<std::size_t>(i);
    // Without a current bank account row the code is empty, and the lookup goes on with that.
    const std::string code = bucty && !bucty->eof() ? bucty->text(kColumns[i]) : std::string();
    // Without the chart the code is still shown, with an empty name and a default Decimal as
    // balance.
    const SummaryLine line = rozvrh ? summaryLine(*rozvrh, code) : SummaryLine{code, {}, Decimal()};
    accounts_[n]->setText(q(code));
    names_[n]->setText(q(line.name));
    balances_[n]->setText(amount(line.balance));
  }
  receivables_->setText(amount(v.number("Qpohl")));
  payables_->setText(amount(v.number("Qzava")));
}

// The form lives on the stack, so it must not be used after host.open() returns.
int open_u2sumuc(Session& s, ScreenHost& host) {
  u2sumuc form(s, host);
  return host.open(form);
}

}  // namespace obr::journal::ui
