/*
 * Runs the domestic entry screen over one pending `dofa` row at a time, overriding steps of the
 * form it derives from. `prepare` resets the entry state, opens the document and decides which
 * controls show. The field-leaving methods pass typed values to rule functions that work on the
 * row and the session's shared values. What the journal section shows depends on switches in those
 * values and on the VAT amounts in the row. `save` either leaves the form open or closes it.
 */
#include "earlier/received/screens/entry_form.h"

#include <QDialog>
#include <QGridLayout>
#include <QLayout>
#include <QPushButton>

#include "data/open.h"
#include "invoices/issued/document_entry.h"
#include "earlier/received/screens/journal_correction.h"
#include "invoices/issued/screens/recording_form.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::earlier::received::ui {

using namespace obr::ui;
namespace rec = invoices::received;
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

}  // namespace

au2fapvy::au2fapvy(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : a17fap(session, host, {}, std::move(links), kEntry, false, parent) {
  // The reverse-charge codes are the earlier forms' fixed list.
  obcombo* fixed = invoices::issued::ui::earlierCodeList(session, this);
  // `replaceWidget` hands back the old layout item, which is freed here; the old list itself is
  // deleted separately. `codes_` then points at the new list, so code that uses the member reaches
  // the list on screen.
  delete layout()->replaceWidget(codes_, fixed);
  delete codes_;
  codes_ = fixed;
  QSizePolicy p = codes_->sizePolicy();
  // The list keeps its place in the layout while hidden, so its neighbours don't move when the VAT
  // kind changes.
  p.setRetainSizeWhenHidden(true);
  codes_->setSizePolicy(p);
  connect(codes_, &obcombo::chosen, this, &au2fapvy::earlierCodeLeft);
  // A widget created this late would otherwise come last in the tab chain.
  setTabOrder(kinds_, codes_);
  buttons_.push_back(addJournalCorrectionButton(this, buttonNamed(QStringLiteral("cmdDenik")), [this] {
    correctJournalRows(this->session(), this->host(), links_);
    refreshForm();
  }));
  // An invoicing-only user goes from the exempt base straight to the save.
  connect(fields_["castka"], &get::stored, this, [this] {
    if (this->session().values().logical("QJENFAK"))
      if (QPushButton* b = buttonNamed(QStringLiteral("cmdUlozit"))) b->setFocus();
  });
}

void au2fapvy::init() {
  const SharedValues& v = session().values();
  setWindowTitle(q(caption(v)));
  proposed_ = dofa_.number("porci").toInt64().value_or(0);
  prepare();
}

void au2fapvy::prepare() {
  Session& s = session();
  SharedValues& v = s.values();
  // The state starts afresh with each document. The reverse-charge mark is taken again from the
  // stored VAT kind, since it chooses which VAT fields the journal section tests.
  entry_ = EntryState{};
  entry_.reverseCharge = trimmed(dofa_.text("dphrozli")) == rec::kReverseChargeKind;
  openDocument(s, dofa_, data::firmTable(s, "doklady"), data::firmTable(s, "bloky"));
  codes_->setCurrentIndex(-1);
  // The B2 mark carries over from one document to the next.
  showDocument();
  const bool listed = kindListed(kinds_->table(), dofa_.text("dphrozli"));
  codes_->setVisible(listed);
  codesCaption_->setVisible(listed);
  for (const char* name : {"ss", "poznamka"}) showWithCaption(fields_[name], false);
  showWithCaption(fields_["datspl"], invoiceMode(v));
  s.data().select("dofa");
}

void au2fapvy::showJournalField(QWidget* field, bool shown) {
  field->setVisible(shown);
  auto* grid = qobject_cast<QGridLayout*>(journal_->layout());
  const int at = grid ? grid->indexOf(field) : -1;
  // A field outside the grid is shown or hidden alone, and so is one in row 0, which has nothing
  // above it. A field at row 3, column 2 takes along the caption at row 2, column 2.
  if (at < 0) return;
  int row = 0, column = 0, rows = 0, columns = 0;
  grid->getItemPosition(at, &row, &column, &rows, &columns);
  if (row == 0) return;
  if (QLayoutItem* caption = grid->itemAtPosition(row - 1, column))
    if (QWidget* w = caption->widget()) w->setVisible(shown);
}

void au2fapvy::showJournalSection() {
  const SharedValues& v = session().values();
  // An invoicing-only user sees of the journal only the base row's accounts.
  const bool journal = !v.logical("QJENFAK");
  journal_->setVisible(true);
  for (QWidget* w : {static_cast<QWidget*>(fields_["ZDATUM"]), static_cast<QWidget*>(journalKinds_),
                     static_cast<QWidget*>(fields_["Qcisdokl"]), static_cast<QWidget*>(fields_["Qucel"]),
                     static_cast<QWidget*>(fields_["Qcelkemz"])})
    showJournalField(w, journal);
  // One band with a nonzero amount is enough to show the VAT row; the mark decides whether
  // self-assessed or domestic VAT is tested. Without a current row no amount is read and the VAT
  // row stays hidden.
  bool vat = false;
  if (!dofa_.eof())
    for (rec::Band b : {rec::Band::Basic, rec::Band::Reduced, rec::Band::SecondReduced})
      vat = vat || !dofa_.number(rec::vatField(b, entry_.reverseCharge)).isZero();
  vatRow_->setVisible(vat && journal);
  for (QWidget* w : jobControls_) w->setVisible(v.logical("QZAKAZKY"));
  for (QWidget* w : accrualControls_) w->setVisible(false);
}

void au2fapvy::kindLeft() {
  // The choice has to come first: the code list and the journal section below both depend on the
  // reverse-charge mark in `entry_`.
  received::vatKindChosen(session().values(), dofa_, entry_, trimmed(kinds_->value().toStdString()));
  codes_->setVisible(entry_.reverseCharge);
  codesCaption_->setVisible(entry_.reverseCharge);
  refreshForm();
  showJournalSection();
}

void au2fapvy::earlierCodeLeft() {
  if (trimmed(dofa_.text("dphrozli")) != rec::kReverseChargeKind) {
    zprava(session(), rec::kNoReverseChargeChosen, true);
    codes_->setCurrentIndex(-1);
    return;
  }
  dofa_.set("dphroz3", invoices::earlierReverseChargeCode(codes_->value().toStdString()));
}

void au2fapvy::journalKindLeft() {
  Session& s = session();
  received::journalKindLeft(s, dofa_, data::firmTable(s, "doklady"), data::firmTable(s, "bloky"),
                            data::firmTable(s, "denik"), journalKinds_->value().toStdString());
  s.data().select("dofa");
  refreshForm();
}

void au2fapvy::vatDateLeft() {
  Session& s = session();
  // The check runs first, so the rule after it works with the date the check leaves in the row.
  rec::ui::checkVatDate(s, host(), dofa_);
  received::vatDateLeft(s, dofa_);
  refreshForm();
}

void au2fapvy::documentNumberLeft() {
  SharedValues& v = session().values();
  rec::numberLeft(v, dofa_, entry_);
  refreshForm();
  if (!v.logical("QVYBDO"))
    if (get* f = fields_["doduc"]) f->setFocus();
}

void au2fapvy::receivedDateLeft() {
  Session& s = session();
  // The due date from the date as typed; its date check follows.
  rec::receivedLeft(s.values(), dofa_, entry_);
  rec::ui::checkVatDate(s, host(), dofa_, "datvy");
  refreshForm();
}

void au2fapvy::symbolLeft() {
  checkSymbol([this](db::Table& view, const std::string& typed) {
    return received::symbolLeft(session(), dofa_, view, typed);
  });
}

void au2fapvy::currencyLeft() {
  Session& s = session();
  if (currencyTaken(received::currencyLeft(s, dofa_, currency_->value().toStdString())))
    zprava(s, rateDateMessage(s.values()));
}

void au2fapvy::creditLeft(const std::string& account) { received::creditLeft(session().values(), dofa_, account); }

void au2fapvy::attachScan() {
  const rec::ScanResult r = rec::ui::assignDocumentScan(session(), dofa_);
  // A cancelled file dialog closes the form, asking about what was typed.
  if (r.outcome == rec::ScanOutcome::Cancelled) {
    closeAsking();
    return;
  }
  refreshForm();
}

void au2fapvy::save() {
  Session& s = session();
  const SaveResult r = received::saveEntry(s, dofa_, saveInput(), saveDialogs());
  s.data().select("dofa");
  // A refused save leaves the form open as it is. One that doesn't close hands its result to the
  // inherited `saved`, and only a closing one reaches the steps at the end.
  if (r.refused) return;
  if (!r.closes) {
    saved(r.saved);
    return;
  }
  if (r.saved.assetCard) openAssetCard();
  restoreVatKinds();
  // Switched off before the release so that closing after a finished save asks no question.
  setAskOnRelease(false);
  release(QDialog::Accepted);
}

int open_au2fapvy(Session& s, ScreenHost& host, ScreenLinks links) {
  au2fapvy form(s, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::earlier::received::ui
