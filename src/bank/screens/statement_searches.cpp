// The statement screen's searches (the invoice pages' "Hledat platbu" and
// "Hledat", the other-payments page's "Hledat") and the other payment in a
// foreign currency.
#include <QDialog>

#include <iterator>

#include "bank/invoice_search.h"
#include "bank/other_payments.h"
#include "bank/screens/statement_screen.h"
#include "data/open.h"
#include "journal/screens/journal_search.h"

namespace obr::bank::ui {

using obr::ui::obgrid;

namespace {

// What `qf3` names while a search of a page is in force.
std::string searchName(const char* kind, const db::Predicate& search) {
  // An empty predicate gives an empty name, so a search that ends without conditions also clears
  // what `qf3` held.
  return search ? std::string("VYPIS ") + kind : std::string();
}

// Tests the filter by hand, because the cursor can stand on a row that the filter leaves out of
// the list.
bool onRow(const db::Table& b) {
  if (b.eof() || b.bof()) return false;
  return !b.filter() || b.filter()(b.row());
}

}  // namespace

// The dialog answers through the shared values: they are preset here, and the predicate is built
// from whatever they hold afterwards. The result of opening the screen is not looked at.
void u17vypuc::findPayment(Page p) {
  if (p == Page::Other) return;
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& b = book(p);
  s.data().select(b.alias());
  presetFindPayment(v, which(p), s.today());
  links_.open(screen::kFindPayment, s, host());
  // Selected again because the dialog runs in the same session and may leave another table
  // current.
  s.data().select(b.alias());
  db::Predicate search = findPaymentSearch(v, b.structure(), which(p), data::customerNumber(s));
  v.set("qf3", searchName("PLATBA", search));
  // Moved only after searchName has read it, and stored before `filter`, which applies the page's
  // search.
  search_[int(p)] = std::move(search);
  filter(p);
  if (searchNarrows(v)) b.goTop();
  refreshForm();
  lists_[int(p)]->setFocus();
}

void u17vypuc::searchConditions(Page p) {
  if (p == Page::Other) return;
  Session& s = session();
  SharedValues& v = s.values();
  db::Table& b = book(p);
  s.data().select(b.alias());
  presetConditions(v, s.today());
  // Must be read before the dialog and the new filter. A list that had no current row starts at
  // its top even when the search narrows nothing.
  const bool hadCurrent = onRow(b);
  links_.open(screen::kConditions, s, host());
  s.data().select(b.alias());
  db::Predicate search = conditionsSearch(v, b.structure(), which(p), data::customerNumber(s));
  v.set("qf3", searchName("HLEDAT", search));
  search_[int(p)] = std::move(search);
  // A centre chosen in the dialog is the page's centre choice from now on.
  filter(p);
  if (searchNarrows(v) || !hadCurrent) b.goTop();
  refreshForm();
  lists_[int(p)]->setFocus();
}

void u17vypuc::searchJournal() {
  Session& s = session();
  SharedValues& v = s.values();
  presetJournalSearch(v, s.today());
  s.data().select("denik");
  {
    // The inner block destroys the dialog before the journal is selected and searched.
    journal::ui::u2pdmud dialog(s, host());
    host().open(dialog);
  }
  s.data().select("denik");
  // The qualifier is needed: inside the class the plain name finds this method, which takes no
  // arguments.
  bank::searchJournal(denik_, v, s.today());
  refreshForm();
  obgrid* grid = lists_[int(Page::Other)];
  grid->setFocus();
  if (QAbstractItemModel* m = grid->model(); m->columnCount() > 0)
    grid->setCurrentIndex(m->index(grid->currentIndex().isValid() ? grid->currentIndex().row() : 0, 0));
}

void u17vypuc::payOtherCurrency() {
  Session& s = session();
  SharedValues& v = s.values();
  s.data().select("denik");
  // The hand-off publishes a block and centre of its own, so the list's choice is kept here and
  // put back after the form closes.
  const std::string block = v.text("qblok"), centre = v.text("qstre");
  HandOff h;
  h.purpose = Purpose::Other;
  h.text = std::string(30, ' ');
  h.linkKey = std::string(15, ' ');
  publishHandOff(v, h, Payment::Currency);
  v.set("qvars", std::string(10, ' '));
  // The whole journal is listed until the page is left.
  denik_.clearFilter();
  // The written row is taken from the journal's cursor, so nothing may move it between the form's
  // closing and this line.
  if (links_.open(screen::kOtherCurrency, s, host()) == QDialog::Accepted && !denik_.eof())
    lastWritten_ = denik_.recno();
  s.data().select("denik");
  v.set("qpopis", std::string(30, ' '));
  v.set("qmauhr", 0);
  v.set("qporci", 1);
  v.set("qvars", std::string(10, ' '));
  v.set("qvazkli", std::string(15, ' '));
  v.set("qblok", block);
  v.set("qstre", centre);
  denik_.clearFilter();
  // A value that is not text becomes an empty string, since openLine reads the number as text.
  if (!v.get("qcisdokl").isText()) v.set("qcisdokl", std::string());
  lists_[int(Page::Other)]->refresh();
  buttonNamed("cmdPlatbaMenaO")->setFocus();
}

void u17vypuc::sortOther(int column) {
  // Indexed by the grid's column number, so the tags must stay in the order of the columns; a
  // column outside them changes nothing.
  static const char* const tags[] = {"datum", "druhdok", "cisdokl", "popis", "castka", "md", "dal"};
  if (column < 0 || column >= int(std::size(tags))) return;
  const bool atEnd = denik_.eof();
  const std::int64_t at = denik_.recno();
  denik_.setOrder(tags[column]);
  // The same record is sought again under the new order, so the user keeps the row; from the end,
  // or when it can't be reached, the list starts at the top.
  if (atEnd || !denik_.go(at)) denik_.goTop();
  lists_[int(Page::Other)]->refresh();
  lists_[int(Page::Other)]->setFocus();
}

}  // namespace obr::bank::ui
