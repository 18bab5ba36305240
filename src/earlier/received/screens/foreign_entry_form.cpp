/*
 * Adapts the inherited EU entry screen to foreign invoices, with one form for both adding and
 * editing. The constructor rewords captions and swaps the partner and subject handlers, init
 * forces the block and sets the title, and prepare readies the document in dofa_. The handlers for
 * fields being left pass dofa_, entry_ or the session's shared values to the entry rules and then
 * redraw. adding() picks the path: it governs the journal part, the proposed number, and whether
 * save stores an edit and closes or stores a new entry and hands the outcome to saved(). The VAT
 * kinds are restored both after a stored edit and in end().
 */
#include "earlier/received/screens/foreign_entry_form.h"

#include <QDialog>
#include <QLabel>

#include "data/open.h"
#include "earlier/received/earlier_entry.h"
#include "earlier/received/foreign_entry.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/invoice_entry.h"
#include "invoices/received/screens/invoice_register.h"
#include "runtime/screens/inputs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::earlier::received::ui {

using namespace obr::ui;
namespace rec = invoices::received;
namespace text = obr::text;

namespace {
// The length is passed along, so the view need not end in a null character.
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

au2fapvyz::au2fapvyz(Session& session, ScreenHost& host, db::Predicate admitted, ScreenLinks links, QWidget* parent)
    : au2fapvye(session, host, std::move(admitted), std::move(links), rec::ui::screen::kEarlierForeignEntry, parent) {
  // Each pair is the inherited caption and its replacement. The left side must equal the label's
  // whole text, colon and spaces included; otherwise relabel finds nothing and the old caption
  // stays without any error.
  const std::pair<const char*, const char*> captions[] = {
      {"Zápis přijatého dokladu", "Zápis dokladu"},  {"Pořadové číslo", "Poř.číslo dokladu"},
      {"Blok:", "Blok"},                              {"Středisko:", "Středisko"},
      {"Datum odpočtu DPH", "Datum  DPH"},            {"Datum zápisu", "Datum přijetí"},
      {"Var.symbol a evid.č.dokladu", "Variabilní symbol"}, {"KS", "Konstantní symbol"},
      {"Základ", "Základ DPH"},                       {"DPH pro EU", "DPH pro odpočet"}};
  for (const auto& [from, to] : captions) relabel(QString::fromUtf8(from), QString::fromUtf8(to));
  // No VAT ID of a supplier outside the EU.
  for (QLabel* l : findChildren<QLabel*>())
    if (l->text() == QStringLiteral("Kód země a VAT ID")) l->setVisible(false);
  // The partner's VAT ID does not come with it, and the subject gives no job.
  if (QPushButton* partner = buttonNamed(QStringLiteral("cmdDodavatel"))) {
    // Removes the inherited click handlers of this form. Without it a click would run both the
    // inherited pick and pickForeignPartner.
    disconnect(partner, &QPushButton::clicked, this, nullptr);
    connect(partner, &QPushButton::clicked, this, &au2fapvyz::pickForeignPartner);
  }
  // The inherited subject handler goes for the same reason: foreignSubjectLeft replaces it instead
  // of running after it.
  disconnect(fields_["predmet"], &get::stored, this, nullptr);
  connect(fields_["predmet"], &get::stored, this, &au2fapvyz::foreignSubjectLeft);
  // An invoicing-only user goes from the exempt base straight to the save.
  connect(fields_["castka"], &get::stored, this, [this] {
    if (this->session().values().logical("QJENFAK"))
      if (QPushButton* b = buttonNamed(QStringLiteral("cmdUlozit"))) b->setFocus();
  });
  if (QPushButton* scan = buttonNamed(QStringLiteral("cmdZapsatPdf"))) {
    scan->setVisible(false);
    scan->setEnabled(false);
  }
}

// Read from the session's values at each call and not kept in the form, so whatever changes those
// values also changes the path that save and end take.
bool au2fapvyz::adding() const { return addingForeign(session().values()); }

// Searches the whole widget tree and changes every label with this text, not just the first.
void au2fapvyz::relabel(const QString& from, const QString& to) {
  for (QLabel* l : findChildren<QLabel*>())
    if (l->text() == from) l->setText(to);
}

bool au2fapvyz::ownBlock(std::string_view block) const { return rec::foreignBlock(block); }

void au2fapvyz::init() {
  // The block is the foreign one, whatever the opener set.
  session().values().set("Qblok", std::string("2"));
  // Runs after the block is set, so the inherited opening already sees block "2".
  au2fapvye::init();
  setWindowTitle(q(foreignCaption(session().values())));
  // An invoice being edited keeps its number: none is proposed.
  if (!adding()) proposed_ = 0;
}

void au2fapvyz::prepare() {
  Session& s = session();
  SharedValues& v = s.values();
  // Comes before Qdphroz is read below, so the value kept and put back is the one in force after
  // this call.
  openingForeignVatKind(data::firmTable(s, "dphroz2"), dofa_);
  // The EU entry's opening clears the register's VAT kind; this one keeps it.
  const Value kind = v.get("Qdphroz");
  // Calls a17fape directly and so passes over au2fapvye::prepare; the foreign steps below stand in
  // its place.
  a17fape::prepare();
  v.set("Qdphroz", kind);
  openForeignDocument(s, dofa_, data::firmTable(s, "doklady"));
  for (const char* name : {"ss", "kstatu", "dic", "evidcislo", "datkh"}) showWithCaption(fields_[name], false);
  showWithCaption(fields_["datspl"], invoiceMode(v));
  // The symbol starts as the invoice has it: an edit that passes through it keeps it.
  symbol_->setText(q(text::trim(dofa_.eof() ? std::string() : dofa_.text("vars"))));
  // Needs the document already opened in dofa_, because the VAT row depends on the tax amounts
  // there.
  showJournalSection();
  s.data().select("dofa");
  refreshForm();
}

// Safe to call repeatedly, since it works out visibility afresh from the mode and the row. One
// non-zero tax among the three bands is enough for the VAT row: with 0, 12 and 0 it shows when
// adding, but stays hidden when editing or for an invoicing-only user.
void au2fapvyz::showJournalSection() {
  const SharedValues& v = session().values();
  // Editing and an invoicing-only user post nothing: no journal part, no posting option.
  const bool journal = adding() && !v.logical("QJENFAK");
  journal_->setVisible(journal);
  if (auto* options = findChild<oboptions*>(QStringLiteral("optNenulo"))) options->setVisible(journal);
  bool vat = false;
  if (!dofa_.eof())
    for (rec::Band b : {rec::Band::Basic, rec::Band::Reduced, rec::Band::SecondReduced})
      vat = vat || !dofa_.number(rec::vatField(b, true)).isZero();
  vatRow_->setVisible(vat && journal);
  for (QWidget* w : jobControls_) w->setVisible(false);
  for (QWidget* w : accrualControls_) w->setVisible(false);
}

// Country and VAT ID are taken from the row before the pick and written back after it, so the pick
// cannot change them. The partner's days start from 0, so those of a previously picked partner do
// not linger.
void au2fapvyz::pickForeignPartner() {
  const Value country = dofa_.get("kstatu"), vatId = dofa_.get("dic");
  entry_.partnerDays = 0;
  pickPartner();
  dofa_.set("kstatu", country);
  dofa_.set("dic", vatId);
  refreshForm();
}

// Keeps Qucel equal to the subject; correctJournalRows reads that value for the heading of the
// journal view.
void au2fapvyz::foreignSubjectLeft() {
  session().values().set("Qucel", dofa_.text("predmet"));
  refreshForm();
}

void au2fapvyz::symbolLeft() {
  checkSymbol([this](db::Table& view, const std::string& typed) {
    return rec::vatIdLeft(session(), dofa_, view, typed);
  });
}

void au2fapvyz::vatDateLeft() {
  Session& s = session();
  rec::ui::checkVatDate(s, host(), dofa_);
  foreignVatDateLeft(s.values(), dofa_);
  refreshForm();
}

void au2fapvyz::documentNumberLeft() {
  SharedValues& v = session().values();
  rec::numberLeft(v, dofa_, entry_);
  refreshForm();
  // With QVYBDO set the focus is left where it is.
  if (!v.logical("QVYBDO"))
    if (get* f = fields_["doduc"]) f->setFocus();
}

void au2fapvyz::receivedDateLeft() {
  Session& s = session();
  rec::receivedLeft(s.values(), dofa_, entry_);
  rec::ui::checkVatDate(s, host(), dofa_, "datvy");
  refreshForm();
}

void au2fapvyz::baseLeft(rec::Band b) {
  rec::selfAssessedBaseLeft(session(), dofa_, entry_, b, true);
  refreshForm();
  // The base may have changed the tax amounts, so the VAT row has to be shown or hidden again.
  showJournalSection();
}

void au2fapvyz::dueDateLeft() {
  // For customer 433 nothing is done and the focus takes its normal course.
  if (data::customerNumber(session()) != 433) currency_->setFocus();
}

void au2fapvyz::journalKindLeft() {
  au2fapvye::journalKindLeft();
  refreshAmounts();
}

void au2fapvyz::save() {
  Session& s = session();
  if (!adding()) {
    // A refused edit leaves the form open with the row redrawn. Only a stored one restores the VAT
    // kinds, turns off the question on closing and releases the form as accepted.
    const bool stored = saveForeignEdit(s, dofa_);
    s.data().select("dofa");
    if (!stored) {
      refreshForm();
      return;
    }
    restoreVatKinds();
    setAskOnRelease(false);
    release(QDialog::Accepted);
    return;
  }
  rec::SaveInput in = saveInput();
  saved(saveForeignEntry(s, dofa_, in, importDialogs()));
}

void au2fapvyz::end() {
  SharedValues& v = session().values();
  restoreVatKinds();
  // A prepared invoice nothing was entered into goes; an edited one stays for the question.
  if (adding() && emptyForeignDocument(dofa_)) dofa_.revert();
  // Both totals are shared session values, so they are cleared before closing and do not carry
  // over to the next screen.
  for (const char* f : {"Qcelkemz", "Qcelkemd"}) v.set(f, Decimal(0));
  closeAsking();
}

int open_au2fapvyz(Session& s, ScreenHost& host, ScreenLinks links) {
  // The next invoice is numbered over what the calling list shows.
  au2fapvyz form(s, host, rec::foreignInvoicesOnly(data::firmTable(s, "dofa").filter()), std::move(links));
  return host.open(form);
}

}  // namespace obr::earlier::received::ui
