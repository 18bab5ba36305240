/*
 * Builds the panel for the document blocks, with their posting accounts and centre, and runs its
 * actions on the "bloky" table. The text fields and check boxes are bound to columns, whereas the
 * centre and account pickers work on shared values: correct() loads these from the row and save()
 * copies them back. A new block is stored before the panel opens, so cancelling one means deleting
 * a stored row as well as reverting. `mode_` is set while the panel is open for adding or
 * correcting, and save() does nothing without it.
 */
#include "codelists/screens/block_page.h"

#include "codelists/code_rows.h"
#include "codelists/codelist_reports.h"
#include "codelists/screens/codelist_screen.h"
#include "runtime/dialogs.h"
#include "runtime/screens/delete_row.h"
#include "runtime/text.h"

namespace obr::codelists::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// The names and caption of one account picker; the shared value and column it works with come from
// the entry of kBlockAccounts at the same index.
struct AccountControl {
  const char* name;
  const char* labelName;
  const char* caption;
};

// The pickers' controls in the order of kBlockAccounts.
constexpr AccountControl kAccountControls[] = {
    {"Obcombo5", "Text8", "Náklady:"},    {"Obcombo2", "Text1", "Výnosy:"},
    {"Obcombo4", "Text2", "Pohledávky:"}, {"Obcombo6", "Text9", "Závazky:"},
    {"Ucet", "Text3", "Účet pokladny:"},  {"Obcombo1", "Text6", "DPH příjem:"},
    {"Obcombo3", "Text12", "DPH výdaj:"}, {"Obcombo7", "Text5", "Banka:"},
};

}  // namespace

BlockPage::BlockPage(Session& session, u17cisel& screen, QWidget* parent)
    : PanelPage(session, screen, parent, 3, "bloky", kBlockReport) {
  obgrid* g = list();
  g->addColumn(QStringLiteral("Blok"), "blok", 40);
  g->addColumn(QStringLiteral("Název"), "nazblok", 200);
  // The field's position is looked up once and captured by value, so the column function needs no
  // search by name for each row it draws.
  const int zaloha = table().field("zaloha");
  g->addColumn(QStringLiteral("Zálohy"),
               [zaloha](const db::Row& r) { return db::Value(std::string(r.get(zaloha).logical() ? "ANO" : "")); }, 50);
  g->addColumn(QStringLiteral("Blok záloh"), "spojblok", 60);
  g->addColumn(QStringLiteral("Středisko"), "stredisko", 60);
  g->addColumn(QStringLiteral("Rok pro VARS"), "vrok", 60);
  g->addColumn(QStringLiteral("Blok pro VARS"), "vblok", 60);
  for (const auto& [header, column] : {std::pair{"Banka", "banimp"}, {"Náklady", "nakimp"}, {"Závazky", "zavimp"},
                                       {"Výnosy", "vynimp"}, {"Pohledávky", "pohimp"}, {"DPH příjem", "dpnimp"},
                                       {"DPH výdaj", "dpvimp"}, {"Pokladna", "pokimp"}})
    g->addColumn(QString::fromUtf8(header), column, 80);

  place(label("LBLBLOK1", "Blok:"), 0, 0);
  code_ = place(field("BLOK1", "blok", 2), 0, 1);
  place(label("LBLNAZBLOK1", "Název:"), 1, 0);
  name_ = place(field("NAZBLOK1", "nazblok", 30), 1, 1);
  place(label("LBLZALOHA1", "Zálohové:"), 2, 0);
  advance_ = place(new obcheck(this, QStringLiteral("ZALOHA1")), 2, 1);
  advance_->bind(bindField(table(), "zaloha"));
  place(label("LBLKONECN1", "Konečné:"), 3, 0);
  place(new obcheck(this, QStringLiteral("KONECN1")), 3, 1)->bind(bindField(table(), "konecn"));
  place(label("LBLSPOJBLOK1", "Blok zál.faktur:"), 4, 0);
  place(field("SPOJBLOK1", "spojblok", 2), 4, 1);
  place(label("LBLSTREDISKO1", "Středisko:"), 5, 0);
  centre_ = place(PanelPage::centrePicker("strediska1"), 5, 1);
  auto* prefix = place(label("Embossedlabel2", "Předčíslí pro VARS - Rok a Blok: (formát VARS bude RRBBxxxxxx:)"), 6, 0);
  prefix->setToolTip(QStringLiteral("2 číslice rok a 2 číslice blok, celkem max.4 znaky "));
  // The long captions wrap, so that the panel fits a notebook's screen.
  prefix->setWordWrap(true);
  get* year = place(field("Embossedfield4", "vrok", 2), 6, 1);
  // The mask limits the input to digits; the same holds for the block number below.
  year->setInputMask(QStringLiteral("99"));
  get* block = place(field("Embossedfield3", "vblok", 2), 6, 2);
  block->setInputMask(QStringLiteral("99"));
  block->setToolTip(QString::fromUtf8("2 znaky pro číselné označeníbloku,  př. \"A\" vlož \"01\" "));
  for (std::size_t i = 0; i < kBlockAccounts.size(); ++i) {
    // Both arrays are read with the same index, so an account added to kBlockAccounts needs its
    // control at the same place in kAccountControls.
    const AccountControl& c = kAccountControls[i];
    // Four pickers go below each other, then the next pair of columns begins. Index 5, "Obcombo1",
    // gets row 1 with its label in column 4 and its picker in column 5.
    const int row = static_cast<int>(i % 4), column = 2 + 2 * static_cast<int>(i / 4);
    place(label(c.labelName, c.caption), row, column);
    accounts_[i] = place(PanelPage::accountPicker(c.name, kBlockAccounts[i].value), row, column + 1);
  }
  // Index 4 is the "Ucet" entry of kAccountControls, so this has to follow any change in their
  // order.
  accounts_[4]->setToolTip(QStringLiteral("Účet pro evidenci v samostatné pokladně"));
  place(label("Textnavod1", "Předkontace (vyplněná má přednost před  Doklady)"), 7, 0)->setWordWrap(true);

  appendButton()->setAction([this] { add(); });
  editButton()->setAction([this] { correct(); });
  deleteButton()->setAction([this] { remove(); });
  savePair()->ulozit()->setAction([this] { save(); });
  savePair()->storno()->setAction([this] { cancel(); });
  // The centre chosen is held in `qstre` by the picker; the row takes it at the save.
}

void BlockPage::add() {
  if (!mayChange(ButtonKind::Append)) return;
  session().data().select("bloky");
  // Blanks the centre, so that the new block does not take over the one last corrected. The
  // accounts are not blanked: after a block has been corrected, its accounts are offered for the
  // new one, and save() writes them unless they are changed.
  session().values().set("qstre", std::string(4, ' '));
  db::Table& t = table();
  t.appendBlank();
  // The new block is stored empty at once; the pickers keep the shared accounts.
  if (!stored(t.commit(db::Scope::All))) {
    // Discards the blank row that could not be stored. `mode_` is not set yet and the panel is not
    // opened, so the page stays as it was before the button was pressed.
    t.revert(db::Scope::All);
    screen().refreshForm();
    return;
  }
  mode_ = Mode::Add;
  openPanel(code_);
}

void BlockPage::correct() {
  if (!mayChange(ButtonKind::Edit)) return;
  session().data().select("bloky");
  db::Table& t = table();
  if (t.eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  SharedValues& v = session().values();
  // The pickers read these shared values, so they have to be filled before the panel opens. save()
  // writes all of them back, and a value left over from another block would overwrite this block's
  // account.
  v.set("qstre", t.text("stredisko"));
  for (const PickedColumn& a : kBlockAccounts) v.set(a.value, t.text(a.column));
  mode_ = Mode::Correct;
  openPanel(code_);
}

bool BlockPage::save() {
  if (mode_ == Mode::None || !mayChange(ButtonKind::Save)) return false;
  session().data().select("bloky");
  db::Table& t = table();
  const SharedValues& v = session().values();
  // The pickers are not bound to the row, so without these copies a changed centre or account
  // would be lost at the commit.
  t.set("stredisko", v.text("qstre"));
  for (const PickedColumn& a : kBlockAccounts) t.set(a.column, v.text(a.value));
  // A refused store leaves `mode_` and the panel as they are, so the user can correct the entry or
  // cancel it.
  if (!stored(t.commit(db::Scope::All))) return false;
  mode_ = Mode::None;
  t.goTop();
  closePanel();
  return true;
}

void BlockPage::cancel() {
  session().data().select("bloky");
  db::Table& t = table();
  // Has to come before the test of the code, because it brings back the stored values. If "A" was
  // typed for a new block and then cancelled, the code is blank again and the row is deleted; a
  // corrected block gets its old code back and stays.
  t.revert(db::Scope::Row);
  // A block without a code (added and never saved with one) goes again.
  if (!t.eof() && text::trim(t.text("blok")).empty()) {
    // Reverting cannot remove the row, since add() has already committed it, so it is deleted and
    // the deletion committed.
    t.deleteRow();
    (void)stored(t.commit(db::Scope::All));
  }
  mode_ = Mode::None;
  closePanel();
}

bool BlockPage::remove() {
  if (!mayChange(ButtonKind::Delete)) return false;
  session().data().select("bloky");
  db::Table& t = table();
  if (t.eof()) {
    zprava(session(), kNothingChosen);
    return false;
  }
  // Any answer other than "A" leaves the block as it is.
  if (anone(session(), blockDeleteQuestion(t.text("blok"), t.text("nazblok"))) != "A") return false;
  t.deleteRow();
  const bool done = stored(t.commit(db::Scope::Row));
  // Takes back the deletion mark when the store was refused, so that the refresh shows the block
  // as still present.
  if (!done) t.revert(db::Scope::Row);
  screen().refreshForm();
  return done;
}

}  // namespace obr::codelists::ui
