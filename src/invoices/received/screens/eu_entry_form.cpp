/*
 * Runs the entry screens for received documents whose VAT is self-assessed, as variations on the
 * general entry. init() lets the screen start only in a posting block it works in; prepare() sets
 * up each document, the handlers recompute or redraw it as fields are left, and save() hands it to
 * the import save. The foreign entry reuses all of this and replaces the block test, the refusal
 * message, the next document's VAT kind and part of the preparation. State is shared through the
 * row dofa_, entry_ and the session's values.
 */
#include "invoices/received/screens/eu_entry_form.h"

#include <QDialog>

#include "data/open.h"
#include "invoices/received/eu_entry.h"
#include "invoices/received/foreign_invoice.h"
#include "invoices/received/screens/invoice_register.h"
#include "journal/screens/allocation_line.h"
#include "runtime/dialogs.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::received::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {
std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }
QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
}  // namespace

a17fape::a17fape(Session& session, ScreenHost& host, db::Predicate admitted, ScreenLinks links, QWidget* parent)
    : a17fape(session, host, std::move(admitted), std::move(links), QStringLiteral("a17fape"), parent) {}

a17fape::a17fape(Session& session, ScreenHost& host, db::Predicate admitted, ScreenLinks links, const QString& name,
                 QWidget* parent)
    : a17fap(session, host, std::move(admitted), std::move(links), name, true, parent) {
  // Without the reverse charge's code and the control statement's B2 box.
  codes_->setVisible(false);
  codesCaption_->setVisible(false);
  b2_->setVisible(false);
}

// The block is tested here and not in the constructor, where a virtual call would not yet reach
// the foreign entry's ownBlock(). A refusal returns before the base init, with qcancel left true.
void a17fape::init() {
  Session& s = session();
  if (!ownBlock(s.values().text("Qblok"))) {
    zprava(s, refusedBlock(), true);
    s.values().set("qcancel", true);
    // The document the register prepared goes with the screen: nothing is stored.
    dofa_.revert();
    setAskOnRelease(false);
    release(QDialog::Rejected);
    return;
  }
  s.values().set("qcancel", false);
  a17fap::init();
}

// Also runs after each successful save, through saved(), so entry_ is replaced and nothing of the
// last document's state is carried into the next.
void a17fape::prepare() {
  SharedValues& v = session().values();
  entry_ = selfAssessedEntry();
  euPostingOption(v);
  // Both conditions are needed: with QPRIDEJ true and qcheckdph 1 the kind becomes three blanks,
  // with qcheckdph 0 it stays.
  if (v.logical("QPRIDEJ") && v.number("qcheckdph") == Decimal(1)) v.set("Qdphroz", std::string(3, ' '));
  codes_->setVisible(false);
  codesCaption_->setVisible(false);
  showDocument();
}

void a17fape::baseLeft(Band b) {
  selfAssessedBaseLeft(session(), dofa_, entry_, b);
  refreshForm();
  showJournalSection();
}

void a17fape::vatLeft(Band) { refreshAmounts(); }

void a17fape::kindLeft() {
  dofa_.set("dphrozli", db::Value(trimmed(kinds_->value().toStdString())));
  refreshForm();
}

// Returns whether the conversion ran. An untyped zero is skipped, while a typed zero is converted,
// so clearing the amount also takes effect.
bool a17fape::convertCurrencyAmount(bool typed) {
  if (!typed && dofa_.number("mencastka").isZero()) return false;
  selfAssessedCurrencyAmountLeft(session().values(), dofa_, entry_);
  refreshAmounts();
  return true;
}

// The flag is read and cleared at once, so it counts for one leaving. When set, no conversion runs
// here and the focus moves on; when not set, a zero amount ends the method with the focus
// untouched.
void a17fape::currencyAmountLeft() {
  const bool typed = std::exchange(currencyAmountTyped_, false);
  if (!typed && !convertCurrencyAmount(false)) return;
  // The basic base computes its VAT when it is left.
  fields_["castka23"]->setFocus();
}

// The two due date handlers have different exceptions: customer 199 is not moved on when leaving
// the field, but is by a click; for 433 it is the other way round.
void a17fape::dueDateLeft() {
  if (data::customerNumber(session()) != 199) currency_->setFocus();
}

void a17fape::dueDateClicked() {
  if (data::customerNumber(session()) != 433) currency_->setFocus();
}

void a17fape::journalKindLeft() {
  Session& s = session();
  euJournalKindLeft(s, dofa_, data::firmTable(s, "doklady"), data::firmTable(s, "bloky"),
                    data::firmTable(s, "denik"), entry_, journalKinds_->value().toStdString());
  s.data().select("dofa");
  refreshForm();
}

std::string a17fape::nextVatKind() const { return kEuVatKind; }

bool a17fape::ownBlock(std::string_view block) const { return euBlock(session(), block); }

std::string a17fape::refusedBlock() const { return kNoEuEntryBlock; }

ImportSaveDialogs a17fape::importDialogs() {
  Session& s = session();
  ImportSaveDialogs d;
  d.ask = [&s](const std::string& question) { return saveAnswer(s, question); };
  // Unlike the base entry's callback, this one receives no proposed line and returns none.
  d.allocationLine = [this, &s] { journal::ui::open_u2depr(s, host(), journal::ui::journalLinksOf(links_)); };
  d.assetCardScreen = links_.has(screen::kAssetCard);
  return d;
}

// saved() then prepares the next document, or on failure only refreshes the form.
void a17fape::save() { saved(saveImportDocument(session(), dofa_, saveInput(), importDialogs(), nextVatKind())); }

int open_a17fape(Session& s, ScreenHost& host) {
  // The next document is numbered over what the calling list shows.
  a17fape form(s, host, data::firmTable(s, "dofa").filter(), programRegisterLinks());
  return host.open(form);
}

// ---- the foreign entry ---------------------------------------------------------------------------

a17fapz::a17fapz(Session& session, ScreenHost& host, db::Predicate admitted, ScreenLinks links, QWidget* parent)
    : a17fape(session, host, std::move(admitted), std::move(links), QStringLiteral("a17fapz"), parent) {}

std::string a17fapz::nextVatKind() const { return kForeignVatKind; }

bool a17fapz::ownBlock(std::string_view block) const { return foreignBlock(block); }

std::string a17fapz::refusedBlock() const { return kNoForeignBlock; }

// The accounts are taken before the common preparation shows the document, and dofa is selected
// again in between.
void a17fapz::prepare() {
  Session& s = session();
  SharedValues& v = s.values();
  const bool invoice = invoiceKindChosen(v);
  // The base row's accounts are those of the kind at every document; the VAT row keeps its own.
  takeForeignBaseAccounts(s);
  s.data().select("dofa");
  a17fape::prepare();
  setWindowTitle(QString::fromUtf8(invoice ? "Evidence přijatých faktur zahraničních - "
                                           : "Evidence přijatých hot.dokladů - ") +
                 q(trimmed(v.text("qfirma"))));
}

int open_a17fapz(Session& s, ScreenHost& host) {
  a17fapz form(s, host, data::firmTable(s, "dofa").filter(), programRegisterLinks());
  return host.open(form);
}

}  // namespace obr::invoices::received::ui
