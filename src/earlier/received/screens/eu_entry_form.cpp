/*
 * Runs the EU entry on top of the inherited EU form, with the earlier opening, captions and
 * journal rules laid over it. For each document `prepare` lets the base form set up first, then
 * opens the document and redraws. A new journal kind also decides again what the journal section
 * shows. `save` adjusts the inherited input and dialogs, gives them to the shared import save and
 * passes its result to `saved`.
 */
#include "earlier/received/screens/eu_entry_form.h"

#include <QDialog>

#include "data/open.h"
#include "earlier/received/earlier_entry.h"
#include "earlier/received/eu_entry.h"
#include "earlier/received/screens/journal_correction.h"
#include "invoices/received/document_save.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/register_filter.h"
#include "invoices/received/screens/invoice_register.h"
#include "journal/entry_rules.h"
#include "journal/screens/allocation_line.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::earlier::received::ui {

using namespace obr::ui;
namespace rec = invoices::received;
namespace text = obr::text;

namespace {
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

// Delegates to the constructor below, which adds the journal button, with an empty predicate and
// the form's own name.
au2fapvye::au2fapvye(Session& session, ScreenHost& host, ScreenLinks links, QWidget* parent)
    : au2fapvye(session, host, {}, std::move(links), kEuEntry, parent) {}

au2fapvye::au2fapvye(Session& session, ScreenHost& host, db::Predicate admitted, ScreenLinks links,
                     const QString& name, QWidget* parent)
    : a17fape(session, host, std::move(admitted), std::move(links), name, parent) {
  buttons_.push_back(addJournalCorrectionButton(this, buttonNamed(QStringLiteral("cmdDenik")), [this] {
    correctJournalRows(this->session(), this->host(), links_);
    refreshForm();
  }));
}

void au2fapvye::init() {
  a17fape::init();
  // Set after the inherited opening so that this title is the one that stays, and skipped if that
  // opening released the form.
  if (!released()) setWindowTitle(q(caption(session().values())));
}

void au2fapvye::prepare() {
  Session& s = session();
  a17fape::prepare();
  // Comes after the inherited preparation so that the earlier edition's opening has the last word;
  // the section and the redraw below then show its values.
  openDocument(s, dofa_, data::firmTable(s, "doklady"), data::firmTable(s, "bloky"));
  for (const char* name : {"ss", "poznamka"}) showWithCaption(fields_[name], false);
  showWithCaption(fields_["datspl"], invoiceMode(s.values()));
  showJournalSection();
  s.data().select("dofa");
  refreshForm();
}

void au2fapvye::showJournalSection() {
  const SharedValues& v = session().values();
  // An invoicing-only user sees no journal part at all.
  const bool journal = !v.logical("QJENFAK");
  journal_->setVisible(journal);
  // Self-assessed VAT is tested whatever the VAT kind, and one nonzero band is enough to show the
  // row.
  bool vat = false;
  if (!dofa_.eof())
    for (rec::Band b : {rec::Band::Basic, rec::Band::Reduced, rec::Band::SecondReduced})
      vat = vat || !dofa_.number(rec::vatField(b, true)).isZero();
  vatRow_->setVisible(vat && journal);
  for (QWidget* w : jobControls_) w->setVisible(v.logical("QZAKAZKY"));
  for (QWidget* w : accrualControls_) w->setVisible(false);
}

void au2fapvye::symbolLeft() {
  checkSymbol([this](db::Table& view, const std::string& typed) {
    return euSymbolLeft(session(), dofa_, view, typed);
  });
}

void au2fapvye::jobTaken(journal::JobFromText::Outcome outcome) {
  // An unknown or a closed job: on to the constant symbol either way.
  if (outcome == journal::JobFromText::Outcome::Unknown || outcome == journal::JobFromText::Outcome::Closed)
    if (get* f = fields_["kons"]) f->setFocus();
}

void au2fapvye::receivedDateLeft() {
  Session& s = session();
  // The inherited rule runs on the date as typed, before the check.
  a17fape::receivedDateLeft();
  rec::ui::checkVatDate(s, host(), dofa_, "datvy");
  refreshForm();
}

void au2fapvye::currencyLeft() {
  Session& s = session();
  if (currencyTaken(received::currencyLeft(s, dofa_, currency_->value().toStdString())))
    zprava(s, rateDateMessage(s.values()), true);
}

void au2fapvye::journalKindLeft() {
  Session& s = session();
  euJournalKindLeft(s, dofa_, data::firmTable(s, "doklady"), data::firmTable(s, "bloky"), data::firmTable(s, "denik"),
                    journalKinds_->value().toStdString());
  s.data().select("dofa");
  refreshForm();
  showJournalSection();
}

void au2fapvye::save() {
  Session& s = session();
  rec::SaveInput in = saveInput();
  in.reportingCodes = true;
  in.cashByNumbering = true;
  rec::ImportSaveDialogs d = importDialogs();
  // Wrapped only where a dialog is given. `open` is a copy taken before the assignment, so the new
  // function calls the former dialog and not itself; the codes are marked before that dialog
  // opens.
  if (data::customerNumber(s) == rec::kCustomerIvb && d.allocationLine)
    // Each split row carries the codes of the base row too.
    d.allocationLine = [&s, this, open = d.allocationLine] {
      rec::markReportingCodes(s, dofa_, data::firmTable(s, "denik"));
      open();
    };
  // `nextVatKind()` is evaluated before the save starts, so it sees the form while this document
  // is still on it.
  saved(rec::saveImportDocument(s, dofa_, in, d, nextVatKind()));
}

int open_au2fapvye(Session& s, ScreenHost& host, ScreenLinks links) {
  au2fapvye form(s, host, std::move(links));
  return host.open(form);
}

}  // namespace obr::earlier::received::ui
