/*
 * Sends payments from the statement's pages to the earlier line forms. A payment is first
 * translated by actionOf into an invoice action; that action then shapes both the values handed
 * over and the form that opens, so the two must see the same one. A click on a due date has no
 * payment kind of its own and is marked by dueClick_ while it is being paid.
 */
#include "earlier/bank/screens/statement_screen.h"

#include <QDialog>

#include "data/open.h"
#include "earlier/bank/screens/czk_line_forms.h"
#include "earlier/bank/screens/foreign_line_form.h"

namespace obr::earlier::bank::ui {

using obr::bank::Payment;

u2vypuc::u2vypuc(Session& session, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links, QWidget* parent)
    : u17vypuc(session, host, links, "u2vypuc", parent) {}

InvoiceAction u2vypuc::actionOf(Payment payment) const {
  if (dueClick_) return InvoiceAction::DueClick;
  switch (payment) {
    case Payment::Currency: return InvoiceAction::Currency;
    case Payment::WithAdvance: return InvoiceAction::WithAdvance;
    case Payment::Czk: break;
  }
  return InvoiceAction::Czk;
}

void u2vypuc::cellClicked(Page p, int column) {
  // A click into an issued invoice's due date pays it in CZK.
  if (p == Page::Issued && column == columnOf(p, QStringLiteral("Splatnost"))) {
    db::Table& b = pageBook(p);
    // With no current row, or one the page's filter excludes, there is no invoice to pay and the
    // click does nothing.
    if (b.eof() || b.bof() || (b.filter() && !b.filter()(b.row()))) return;
    // pay receives plain Czk, so only this flag lets actionOf tell the click from an ordinary
    // payment. It must be lowered afterwards, or later payments would be routed as due clicks too.
    dueClick_ = true;
    pay(p, Payment::Czk);
    dueClick_ = false;
    return;
  }
  u17vypuc::cellClicked(p, column);
}

void u2vypuc::publishInvoiceHandOff(Page p, Payment payment) {
  SharedValues& v = session().values();
  const Book which = p == Page::Received ? Book::Received : Book::Issued;
  // Read before publishHandOff, so that earlierKind judges the kind in force before this payment;
  // its answer is written last and therefore stands.
  const std::string inForce = v.text("qdruhdokl");
  obr::bank::publishHandOff(v, earlierHandOff(pageBook(p), which, actionOf(payment)), payment);
  v.set("qdruhdokl", earlierKind(inForce, which, actionOf(payment)));
}

int u2vypuc::openInvoiceLine(Page p, Payment payment, bool advanceBlock) {
  Session& s = session();
  const Book which = p == Page::Received ? Book::Received : Book::Issued;
  const Purpose purpose = which == Book::Received ? Purpose::Received : Purpose::Issued;
  switch (routeInvoicePayment(which, actionOf(payment), czkInvoice(pageBook(p)), advanceBlock,
                              data::customerNumber(s))) {
    case LineFormName::Currency:
      return open_u2vuzapk(s, host(), purpose);
    case LineFormName::Advance:
      // The advance form is the base screen's own; the earlier edition has no replacement for it
      // here.
      return u17vypuc::openInvoiceLine(p, Payment::WithAdvance, true);
    case LineFormName::Czk:
      break;
  }
  return open_u2vuzap2(s, host(), purpose);
}

int u2vypuc::openOtherLine() {
  Session& s = session();
  SharedValues& v = s.values();
  if (!keepsSequence(data::customerNumber(s))) return open_u2vuzap2(s, host(), Purpose::Other);
  // Every line of the sequence starts from the kind and number it began with.
  const std::string kind = v.text("qdruhdokl"), number = v.text("qcisdokl");
  const int result = open_u2vuzap6(s, host(), Purpose::Other);
  // Restored whatever the form returned, so a cancelled line does not change the start of the next
  // one either.
  v.set("qdruhdokl", kind);
  v.set("qcisdokl", number);
  return result;
}

int open_u2vypuc(Session& s, obr::ui::ScreenHost& host, const obr::ui::ScreenLinks& links) {
  u2vypuc form(s, host, links);
  return host.open(form);
}

}  // namespace obr::earlier::bank::ui
