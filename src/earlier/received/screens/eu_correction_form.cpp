/*
 * Extends the current EU correction screen with a rate column beside the bands and a read-only
 * customs row, and replaces its choice of blocks, its totals and its way into the journal. The
 * constructor puts the widgets into the amounts grid and registers them in `fields_`. Whether the
 * customs row shows is decided in `init`, once the document is in place. The sums come from
 * `euCorrectionTotals` and are written to the boxes as text.
 */
#include "earlier/received/screens/eu_correction_form.h"

#include <QGridLayout>
#include <QLabel>

#include "data/open.h"
#include "earlier/received/eu_correction.h"
#include "earlier/received/screens/journal_correction.h"
#include "runtime/db/row.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "runtime/vat.h"

namespace obr::earlier::received::ui {

using namespace obr::ui;
namespace rec = invoices::received;
namespace text = obr::text;

namespace {

std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

// The grid of the form's top-level layout that holds `w`.
QGridLayout* gridOf(QLayout* root, QWidget* w) {
  // Only layouts directly under the root are searched; a null root or a widget in none of them
  // gives null.
  for (int i = 0; root && i < root->count(); ++i)
    if (auto* grid = qobject_cast<QGridLayout*>(root->itemAt(i)->layout()); grid && grid->indexOf(w) >= 0)
      return grid;
  return nullptr;
}

}  // namespace

au2fapoe::au2fapoe(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : au2fapo(session, host, std::move(links), kEarlierEuCorrection, true, parent) {
  SharedValues& v = session.values();
  QGridLayout* amounts = gridOf(layout(), field(QStringLiteral("castka")));
  // Without the grid neither the rates nor the customs row are built, and `customsRow_` stays
  // empty, so `init` has nothing to toggle.
  if (!amounts) return;
  // The rates beside the bands, as the firm's rate mask shows them.
  amounts->addWidget(new QLabel(QStringLiteral("Sazba DPH"), this), 0, 4);
  const char* rates[] = {"Qsazba2", "Qsazba1", "QsazbaN"};
  // Band i sits in row i + 1, under the heading in row 0, so the third rate is in row 3; that one
  // is hidden when `QsazbaN` is 99.
  for (int i = 0; i < 3; ++i) {
    const QString name = QStringLiteral("txtSazba%1").arg(i);
    auto* rate = new saysedy(this, name);
    Binding b = bindValue(v, rates[i]);
    b.decimals = maskPlaces(v.text("formdph"));
    rate->bind(std::move(b));
    fields_[name] = rate;
    amounts->addWidget(rate, i + 1, 4);
    if (i == 2 && v.number("QsazbaN") == Decimal(99)) rate->hide();
  }
  // The customs duty and the declaration mark of a foreign document, read only.
  const int row = amounts->rowCount();
  auto* duty = new saysedy(this, QStringLiteral("dclo"));
  Binding dutyValue = bindField(dofa_, "dclo");
  dutyValue.decimals = 2;
  duty->bind(std::move(dutyValue));
  auto* mark = new saysedy(this, QStringLiteral("jcdozn"));
  mark->bind(bindField(dofa_, "jcdozn"));
  fields_[QStringLiteral("dclo")] = duty;
  fields_[QStringLiteral("jcdozn")] = mark;
  auto* dutyCaption = new QLabel(QStringLiteral("Clo"), this);
  auto* markCaption = new QLabel(QStringLiteral("Označení JCD"), this);
  amounts->addWidget(dutyCaption, row, 0);
  amounts->addWidget(duty, row, 1);
  amounts->addWidget(markCaption, row, 2);
  amounts->addWidget(mark, row, 3);
  customsRow_ = {dutyCaption, duty, markCaption, mark};
}

bool au2fapoe::takesDocument() const {
  const Session& s = session();
  return earlierEuBlock(data::customerNumber(s), s.values().text("Qblok"));
}

void au2fapoe::documentTaken() { openEuCorrection(dofa_); }

void au2fapoe::init() {
  au2fapo::init();
  // The inherited opening can release the form; the row and the block list are then left alone.
  if (released()) return;
  Session& s = session();
  for (QWidget* w : customsRow_) w->setVisible(trimmed(dofa_.text("blok")) == "2");
  // The block list opens on the block being worked in.
  db::Table& bloky = data::firmTable(s, "bloky");
  const std::string block = trimmed(s.values().text("Qblok"));
  const int blok = bloky.field("blok");
  if (!bloky.locate([&](const db::Row& r) { return text::trim(r.text(blok)) == block; })) bloky.goTop();
  s.data().select("dofa");
}

void au2fapoe::baseLeft(rec::Band b) {
  Session& s = session();
  // While adding, the base gives its band's domestic VAT; a correction keeps what is stored.
  if (s.values().logical("QPRIDEJ"))
    dofa_.set(rec::vatField(b, false), DPH(s, dofa_.number(baseOf(b)), "", rec::bandRate(s.values(), b)));
  // Called in both cases and after the VAT is set, so it works with the new figure.
  amountLeft();
}

void au2fapoe::recount() {
  const EuCorrectionTotals t = euCorrectionTotals(dofa_, customs_);
  auto show = [this](const QString& name, Decimal value) {
    if (get* f = field(name)) f->setText(QString::fromStdString(value.format(2, false)));
  };
  // The order of the totals, basic, reduced, second reduced, matches the boxes `txtCelkem0` to
  // `txtCelkem2`; a box the form lacks is skipped.
  for (int i = 0; i < 3; ++i) show(QStringLiteral("txtCelkem%1").arg(i), t.band[i]);
  show(QStringLiteral("txtCelkemOsvob"), t.exemptWithDuty);
  show(QStringLiteral("txtZaklady"), t.bases);
  show(QStringLiteral("txtDphCelkem"), t.euVat);
  show(QStringLiteral("txtCelkem"), t.total);
}

void au2fapoe::journalRows() {
  Session& s = session();
  // The number is rounded to a whole one before it is passed on, and becomes 0 if it can't be
  // converted.
  correctJournalRows(s, host(), links_, trimmed(dofa_.text("vazkli")),
                     dofa_.number("porci").round(0).toInt64().value_or(0), dofa_.text("predmet"));
  refreshForm();
}

int open_au2fapoe(Session& s, ScreenHost& host, ScreenLinks links) {
  au2fapoe form(s, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::earlier::received::ui
