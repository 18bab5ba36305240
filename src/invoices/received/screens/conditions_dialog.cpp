/*
 * Lets the user set the conditions for a list of documents and leaves them in the session's shared
 * values. The inputs are bound to those values, apart from the centre, which a handler copies into
 * `qstre` when one is chosen. `init` shows what the values hold on opening, and the two closing
 * methods run their register rule before they release the dialog as accepted or rejected. Nothing
 * is filtered here: the caller reads the shared values afterwards.
 */
#include "invoices/received/screens/conditions_dialog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "data/open.h"
#include "invoices/received/register_rules.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The length is passed along because a string view need not end in a zero byte.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

const QString kTip = QStringLiteral("vyhledá v textu kombinaci vložených znaků");
const QString kAmountTip = QStringLiteral(
    "setřídí dle částky a bude ukazovat na nejbližší nalezenou částku, je možná volba druhu částky, (celkem,bez "
    "DPH,jen DPH)");

}  // namespace

u2pdmfap::u2pdmfap(Session& session, ScreenHost& host, QWidget* parent)
    : formular(session, host, "u2pdmfap", parent) {
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Výběr podle"), this));
  auto* form = new QFormLayout;
  // One row of the form: `name` is the widget name that `field` looks up, `value` the shared value
  // behind it. The document number gets 0 decimals and the amounts 2, while dates and texts carry
  // -1.
  struct Field {
    const char* label;
    const char* name;
    const char* value;
    QString tip;
    int decimals;
  };
  const Field fields[] = {
      {"Číslo dokladu", "porcis", "Qporci", QStringLiteral("vyhledá věty jen s tímto číslem dokladu"), 0},
      {"Od datumu", "datum1", "datod", {}, -1},
      {"Do datumu", "datum2", "datdo", {}, -1},
      {"Var.symbol", "Text3", "Qvarsy", kTip, -1},
      {"Hledaný text", "QRETEZ", "QRETEZ", kTip, -1},
      {"Částka v CZK", "qcastka", "Qcastka", kAmountTip, 2},
      {"Částka v jiné měně", "Embossedfield1", "Qcastka1", kAmountTip, 2},
  };
  for (const Field& f : fields) {
    auto* g = new get(this, QString::fromUtf8(f.name));
    Binding b = bindValue(v, f.value);
    b.decimals = f.decimals;
    g->bind(std::move(b));
    if (!f.tip.isEmpty()) g->setToolTip(f.tip);
    form->addRow(QString::fromUtf8(f.label), g);
  }
  centres_ = new obcombo(data::firmTable(session, "stredi"), this, "strediska1");
  centres_->addColumn("stredisko");
  centres_->addColumn("nazev");
  centres_->setTypedText(true);
  // The centre list has no binding, so this handler is what carries a choice into `qstre`; `init`
  // covers the opposite direction.
  connect(centres_, &obcombo::chosen, this, [this] {
    const std::string centre(text::trim(centres_->value().toStdString()));
    this->session().values().set("qstre", centre);
  });
  form->addRow(QStringLiteral("Středisko"), centres_);
  layout->addLayout(form);
  dateKind_ = new oboptions(this, "Optiongroup2",
                            {QStringLiteral("Datum přijetí/vystavení"), QStringLiteral("Datum DPH"),
                             QStringLiteral("Datum zaplacení"), QStringLiteral("Datum splatnosti")},
                            QStringLiteral("Druh datumu pro výběr"));
  dateKind_->bind(bindValue(v, "Qdrdatum"));
  paid_ = new oboptions(this, "Optiongroup3",
                        {QStringLiteral("Všechny"), QStringLiteral("Nezaplacené"), QStringLiteral("Zaplacené")},
                        QStringLiteral("Dle zaplacení"));
  paid_->bind(bindValue(v, "Qvybvse"));
  auto* options = new QHBoxLayout;
  options->addWidget(dateKind_);
  options->addWidget(paid_);
  layout->addLayout(options);
  auto* buttons = new QHBoxLayout;
  ok_ = new buttonok(session, this, "Buttonok1");
  ok_->setAction([this] { accepted(); });
  back_ = new buttonnavrat(session, this, "Buttonnavrat1");
  back_->setAction([this] { returned(); });
  buttons->addStretch();
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

// Finds an input by a name from the constructor's table, such as `datum1`; null when there is
// none.
get* u2pdmfap::field(const QString& name) const { return findChild<get*>(name); }

void u2pdmfap::init() {
  const SharedValues& v = session().values();
  setWindowTitle(QStringLiteral("PODMÍNKY VÝBĚRU  -  ") + q(v.text("QFIRMA")) + QStringLiteral(" ") +
                 q(v.text("QQROK")));
  refreshForm();
  // A paid state that only the invoice book's conditions offer: no option shown, the value kept.
  if (v.number("Qvybvse") > Decimal(3)) {
    // An exclusive Qt button group does not let its checked button be unchecked, so exclusivity is
    // lifted for the loop and put back after it. With `Qvybvse` at 4, for example, the three
    // buttons all end up empty. It has to come after `refreshForm`, which sets the inputs from
    // their values.
    QButtonGroup* group = paid_->option(1)->group();
    group->setExclusive(false);
    for (int i = 1; i <= 3; ++i) paid_->option(i)->setChecked(false);
    group->setExclusive(true);
  }
  centres_->setValue(q(text::trim(v.text("qstre"))));
}

// The rule runs before the release, so the shared values are settled when the caller gets the
// result.
void u2pdmfap::accepted() {
  conditionsAccepted(session());
  release(QDialog::Accepted);
}

void u2pdmfap::returned() {
  conditionsReturned(session());
  release(QDialog::Rejected);
}

int open_u2pdmfap(Session& s, ScreenHost& host) {
  // The form lives only for this call; the conditions outlast it in the shared values.
  u2pdmfap form(s, host);
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
