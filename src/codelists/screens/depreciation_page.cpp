/*
 * Lays out the list and the panel for `zpodpis` and runs the actions on its current row. add and
 * correct set `editing_` once there is a row to work on, and save and cancel do nothing without
 * it. Each action checks the right or the flag first and then selects `zpodpis` before it touches
 * the row. A refused store leaves the panel open in save, while cancel closes it in either case.
 */
#include "codelists/screens/depreciation_page.h"

#include <QHeaderView>
#include <QRegularExpressionValidator>

#include "codelists/depreciation_rows.h"
#include "codelists/row_store.h"
#include "codelists/screens/codelist_screen.h"
#include "data/open.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"

namespace obr::codelists::ui {

using namespace obr::ui;

namespace {

// Positions of the first three entries of kColumns. headerClicked compares the clicked column with
// them, so a change in the order of the list needs the same change here.
enum Column { Priklad, Skupina, Cislo };

// The list's columns in their order.
constexpr std::pair<const char*, const char*> kColumns[] = {
    {"Příklad", "priklad"}, {"Skupina", "oskupina"}, {"Číslo odp.", "cisloodp"}, {"Sazba", "sazba"},
    {"Sazba1", "sazba1"},   {"Sazba2", "sazba2"},    {"Druh", "druh"},           {"Predpis", "predpis"},
    {"Druhodp", "druhodp"}, {"Odatod", "odatod"},    {"Odatdo", "odatdo"}};

// What a field's mask lets through: digits and a point (or comma).
void limitTo(get* f, const char* pattern) {
  // The validator is a child of the field, so Qt deletes it together with the field.
  f->setValidator(new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), f));
}

// The page's table, opened as the firm opening opens it when it is not open.
std::string depreciationTable(Session& s) {
  // Called while the base class is being initialised, so the table is open before PanelPage
  // receives its name.
  data::firmTable(s, "zpodpis");
  return "zpodpis";
}

}  // namespace

DepreciationPage::DepreciationPage(Session& session, u17cisel& screen, QWidget* parent)
    : PanelPage(session, screen, parent, 8, depreciationTable(session), "", QStringLiteral("Obgridw1")) {
  for (const auto& [header, column] : kColumns) list()->addColumn(QString::fromUtf8(header), column);
  connect(list()->horizontalHeader(), &QHeaderView::sectionClicked, this, &DepreciationPage::headerClicked);

  place(label("Text1", "Název :"), 0, 0);
  name_ = place(field("priklad", "priklad", 40), 0, 1, true);
  place(label("Text4", "Sazba 1.rok:"), 1, 0);
  sazba_ = place(field("sazba", "sazba", 6), 1, 1);
  // Up to two digits, then optionally a point or comma with up to three more: "33,333" passes and
  // fills the six characters, "100" does not. Every part may be missing, so the field can be
  // emptied.
  limitTo(sazba_, "^\\d{0,2}([.,]\\d{0,3})?$");
  place(label("Text8", "Sazba další roky:"), 2, 0);
  // One decimal place fewer than the first-year rate, as the field holds five characters: "12.50"
  // passes, "12.505" does not.
  limitTo(place(field("sazba1", "sazba1", 5), 2, 1), "^\\d{0,2}([.,]\\d{0,2})?$");
  place(label("Text5", "Sazba při zvýš.vst.ceně:"), 3, 0);
  limitTo(place(field("sazba2", "sazba2", 5), 3, 1), "^\\d{0,2}([.,]\\d{0,2})?$");
  place(label("Text6", "Skupina :"), 4, 0);
  group_ = place(field("skup", "oskupina", 3), 4, 1);
  limitTo(group_, "^\\d{0,3}$");
  place(label("Text7", "Druh odpisu Z / R / U:"), 5, 0);
  method_ = place(field("druhodp", "druhodp", 1), 5, 1);
  place(label("Text2", "Druh odpisu - text:"), 0, 2);
  place(field("Embossedfield3", "druh", 20), 0, 3);
  place(label("Text10", "Platnost od:"), 1, 2);
  place(field("Embossedfield1", "odatod", 10), 1, 3);
  place(label("Text11", "Platnost do:"), 2, 2);
  place(field("Embossedfield2", "odatdo", 10), 2, 3);

  appendButton()->setAction([this] { add(); });
  editButton()->setAction([this] { correct(); });
  deleteButton()->setAction([this] { remove(); });
  savePair()->ulozit()->setAction([this] { save(); });
  savePair()->storno()->setAction([this] { cancel(); });
}

// Sets the order before going to the top, so the first row shown is the first by that order.
void DepreciationPage::activated() {
  session().data().select("zpodpis");
  table().setOrder("oskup");
  table().goTop();
  list()->refresh();
  list()->setFocus();
}

// Ignored while a panel is open. Only three columns have an order of their own; a click on column
// 3, the rate, finds no tag and leaves the list as it is.
void DepreciationPage::headerClicked(int column) {
  if (screen().editing()) return;
  const char* tag = column == Priklad ? "opriklad" : column == Skupina ? "oskup" : column == Cislo ? "ocisel" : nullptr;
  if (!tag) return;
  table().setOrder(tag);
  list()->refresh();
}

void DepreciationPage::add() {
  if (!mayChange(ButtonKind::Append)) return;
  session().data().select("zpodpis");
  const AddedRow added = addDepreciationRow(table());
  // No row to edit came back, so the panel stays closed and `editing_` stays false; the message
  // comes from addDepreciationRow.
  if (!added.ok) {
    zprava(session(), added.message, true);
    list()->refresh();
    return;
  }
  editing_ = true;
  openPanel(name_);
}

void DepreciationPage::correct() {
  if (!mayChange(ButtonKind::Edit)) return;
  session().data().select("zpodpis");
  if (table().eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  editing_ = true;
  openPanel(name_);
}

bool DepreciationPage::save() {
  if (!editing_) return false;
  session().data().select("zpodpis");
  // On a refused store `editing_` and the panel stay as they are, so the user can change the row
  // and save again or cancel.
  if (!storeCurrentRow(session(), table())) return false;
  editing_ = false;
  closePanel();
  return true;
}

void DepreciationPage::cancel() {
  if (!editing_) return;
  session().data().select("zpodpis");
  db::Table& t = table();
  // The revert comes first so that the emptiness test reads the stored values, not the typed ones.
  // If a name was typed into a fresh row but not saved, the revert empties it again and the row is
  // removed.
  t.revert(db::Scope::Row);
  if (!t.eof() && emptyDepreciationRow(t.text("priklad"), t.number("sazba"))) {
    t.deleteRow();
    // A removal that cannot be stored leaves the row as stored; the message
    // has said so.
    if (!storeCurrentRow(session(), t)) t.revert(db::Scope::Row);
  }
  editing_ = false;
  closePanel();
}

// Returns true only when the deletion was stored. Any answer but "A" leaves the row alone, and the
// list is refreshed whatever the answer.
bool DepreciationPage::remove() {
  if (!mayChange(ButtonKind::Delete)) return false;
  session().data().select("zpodpis");
  db::Table& t = table();
  if (t.eof()) {
    zprava(session(), kNothingChosen);
    return false;
  }
  bool deleted = false;
  if (anone(session(), depreciationDeleteQuestion(t.text("priklad"))) == "A") {
    t.deleteRow();
    deleted = stored(t.commit(db::Scope::Row));
    // Takes the deletion mark back when the commit fails, so it does not stay pending for a later
    // commit.
    if (!deleted) t.revert(db::Scope::Row);
  }
  list()->refresh();
  return deleted;
}

}  // namespace obr::codelists::ui
