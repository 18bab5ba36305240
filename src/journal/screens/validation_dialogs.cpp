/*
 * Asks the user for another account or date and hands the answer back to the posting checks.
 * ValidationScreens builds a dialog for each call, opens it through the host and reads the result
 * from the dialog afterwards. The account dialog takes input by typing or from the chart browser,
 * and both paths put the resulting account into the field and into `Qucet`. The date dialog keeps
 * its answer in a member of its own and only displays the permitted period.
 */
#include "journal/screens/validation_dialogs.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "codelists/screens/chart_browser.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::journal::ui {

using obr::ui::Binding;
using obr::ui::bindValue;
using obr::ui::button;
using obr::ui::get;
using obr::ui::saybily;
using obr::ui::textcerveny;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The account mask: three characters, the point and the analytic places.
// Digits (or blanks) around the fixed point: a point typed where the mask has
// its point steps over it, as no digit place takes it.
QString accountMask(int length) { return QStringLiteral("###.") + QString(length - 4, QLatin1Char('#')); }

// A display field over a fixed value.
saybily* shown(QWidget* parent, const QString& name, const db::Value& value) {
  auto* f = new saybily(parent, name);
  Binding b;
  // The value is copied, so the field keeps showing what held when the dialog was built. No write
  // is set, as the field only displays.
  b.read = [value] { return value; };
  f->bind(b);
  return f;
}

}  // namespace

ChartBrowser programChartBrowser() {
  return [](Session& session, obr::ui::ScreenHost& host) {
    codelists::ui::u2rozvrh browser(session, host);
    host.open(browser);
  };
}

QString checkCaption(const QString& prefix, const SharedValues& v) {
  return prefix + q(text::trim(v.text("Qfirma"))) + QStringLiteral(" ") + q(v.text("Qqrok"));
}

// ---- u2konuce -------------------------------------------------------------

u2konuce::u2konuce(Session& session, obr::ui::ScreenHost& host, const std::string& proposal, ChartBrowser browser,
                   QWidget* parent)
    : formular(session, host, "u2konuce", parent),
      browser_(std::move(browser)),
      length_(accountLength(session.values())) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textcerveny(this, "lblChyba", kAccountNotInChart));
  auto* row = new QHBoxLayout;
  row->addWidget(new obr::ui::text(this, "lblUcet", QStringLiteral("Vlož správný účet:")));
  field_ = new get(this, "txtUcet");
  // The mask makes the field type over what it shows.
  field_->setInputMask(accountMask(length_));
  // Set after the mask, so that the proposal is laid into the mask's places.
  field_->setText(q(proposal));
  // back() reads this mark to decide whether the field still holds input that leaveField has not
  // processed.
  field_->setModified(false);
  row->addWidget(field_);
  layout->addLayout(row);
  auto* buttons = new QHBoxLayout;
  browse_ = new button(this, "cmdRozvrh", QStringLiteral("Přidání nebo výběr účtu"));
  if (!browser_) {
    browse_->setEnabled(false);
    browse_->setToolTip(QStringLiteral("Připravuje se"));
  }
  back_ = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  buttons->addWidget(browse_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);

  connect(field_, &QLineEdit::editingFinished, this, &u2konuce::leaveField);
  connect(browse_, &QPushButton::clicked, this, &u2konuce::pickFromChart);
  back_->setAction([this] { back(); });
}

void u2konuce::init() {
  setWindowTitle(checkCaption(QStringLiteral("Kontrola účtu - "), session().values()));
  field_->setFocus();
}

std::string u2konuce::account() const { return std::string(text::trim(field_->text().toStdString())); }

// The account is put back into the field after accountFromField has cut or replaced it, so the
// user sees what will be checked. Clearing the modified mark keeps back() from repeating the work.
void u2konuce::leaveField() {
  const std::string a = accountFromField(field_->text().toStdString(), length_);
  field_->setText(q(a));
  field_->setModified(false);
  session().values().set("Qucet", a);
}

void u2konuce::pickFromChart() {
  // An empty std::function throws when called; the disabled button and this test both prevent
  // that.
  if (!browser_) return;
  browser_(session(), host());
  // The browser leaves its choice as the current row of `rozvrh`, so the row is read only after it
  // returns. At the end of the table the account comes back empty and the field is cleared.
  const std::string a = accountFromChartRow(session().data().get("rozvrh"), length_);
  field_->setText(q(a));
  field_->setModified(false);
  session().values().set("Qucet", a);
  field_->setFocus();
}

void u2konuce::back() {
  // Esc leaves the field without the focus moving: what was typed counts
  // as if the field had been left.
  if (field_->isModified()) leaveField();
  back_->defaultAction();
}

// ---- u2konda1 -------------------------------------------------------------

u2konda1::u2konda1(Session& session, obr::ui::ScreenHost& host, Date given, QWidget* parent)
    : formular(session, host, "u2konda1", parent), date_(given) {
  setAskOnRelease(false);
  const SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new obr::ui::text(this, "lblOd", QStringLiteral("Kontrolní datum od:")), 0, 0);
  from_ = shown(this, "txtOd", v.date("Qdphkonod"));
  grid->addWidget(from_, 0, 1);
  grid->addWidget(new obr::ui::text(this, "lblDo", QStringLiteral("Kontrolní datum do:")), 1, 0);
  to_ = shown(this, "txtDo", v.date("Qdphkondo"));
  grid->addWidget(to_, 1, 1);
  grid->addWidget(new textcerveny(this, "lblChyba", kDateOutOfRange), 2, 0, 1, 2);
  grid->addWidget(new obr::ui::text(this, "lblDatum", QStringLiteral("Vlož správný datum:")), 3, 0);
  field_ = new get(this, "txtDatum");
  Binding b;
  // The field edits date_ and not a shared value; until something is written, date_ holds the date
  // given to the constructor.
  b.read = [this] { return date_; };
  b.write = [this](const db::Value& d) { date_ = db::Value(d.date()); };
  field_->bind(b);
  grid->addWidget(field_, 3, 1);
  layout->addLayout(grid);
  back_ = new obr::ui::buttonnavrat(session, this, "cmdNavrat");
  layout->addWidget(back_, 0, Qt::AlignHCenter);
  back_->setAction([this] {
    // Must come before the default action, because correctDate reads date_ once the dialog has
    // closed.
    emit field_->editingFinished();  // a date typed and left by Esc counts
    back_->defaultAction();
  });
}

void u2konda1::init() {
  setWindowTitle(checkCaption(QStringLiteral("Kontrola datumu - "), session().values()));
  field_->setFocus();
}

// ---- ValidationScreens ------------------------------------------------------

ValidationScreens::ValidationScreens(Session& session, obr::ui::ScreenHost& host, ChartBrowser browser)
    : session_(session), host_(host), browser_(std::move(browser)) {}

std::string ValidationScreens::correctAccount(const std::string& proposal) {
  // The dialog receives a copy of browser_, so the member stays usable for the next round;
  // checkAccount calls this again until an account is found.
  u2konuce dialog(session_, host_, proposal, browser_);
  host_.open(dialog);
  return dialog.account();
}

Date ValidationScreens::correctDate(Date given) {
  u2konda1 dialog(session_, host_, given);
  host_.open(dialog);
  // Read while the dialog object still exists; an untouched field gives back the date passed in.
  return dialog.date();
}

}  // namespace obr::journal::ui
