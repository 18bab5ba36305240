/*
 * Edits the document kinds in `doklady`, with the picked accounts, centre and block held in shared
 * values between the row and the pickers. add fills those values with defaults and correct fills
 * them from the row; save copies them back through kKindPicked and commits. Until save the pickers
 * leave the row untouched, while the code field writes into it directly. Both ways of opening the
 * panel must therefore load the shared values first, or the pickers would show what was last left
 * there.
 */
#include "codelists/screens/kind_page.h"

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

// One picker with its label. The constructor reads this table and kKindPicked with the same index,
// so both need the same order and this one at least as many entries.
struct PickerControl {
  const char* name;
  const char* labelName;
  const char* caption;
};

// The pickers' controls in the order of kKindPicked.
constexpr PickerControl kPickerControls[] = {
    {"Obcombo2", "LBLPMD1", "MD:"},           {"Obcombo1", "LBLPDAL1", "DAL:"},
    {"Obcombo3", "LBLPMDDPH1", "MD pro DPH:"}, {"Obcombo4", "LBLPDALDPH1", "DAL pro DPH:"},
    {"strediska1", "LBLPSTREDISKO1", "Středisko:"}, {"bloky1", "LBLPBLOK1", "Blok:"},
    {"Obcombo6", "LBLPBANKA1", "Banka:"},     {"Obcombo7", "LBLPPOKLADNA1", "Pokladna:"},
    {"Obcombo9", "Embossedlabel2", "Pracovní účet:"},
};

}  // namespace

KindPage::KindPage(Session& session, u17cisel& screen, QWidget* parent)
    : PanelPage(session, screen, parent, 4, "doklady", kKindReport) {
  for (const auto& [header, column] :
       {std::pair{"Druh", "druh"}, {"Název", "nazev"}, {"Blok", "pblok"}, {"Středisko", "pstredisko"}, {"MD", "pmd"},
        {"DAL", "pdal"}, {"MD pro DPH", "pmddph"}, {"DAL pro DPH", "pdaldph"}, {"banka", "pbanka"},
        {"pokladna", "ppokladna"}, {"Prac.účet", "pucprac"}})
    list()->addColumn(QString::fromUtf8(header), column, 80);

  place(label("LBLDRUH1", "Druh:"), 0, 0);
  // Built by hand instead of through field, because its binding needs its own write step.
  code_ = place(new get(this, QStringLiteral("DRUH1")), 0, 1);
  code_->setMaxLength(4);
  {
    // Typed in any case, stored upper-cased.
    db::Table& t = table();
    const int f = t.field("druh");
    Binding b = bindField(t, "druh");
    // Only the write side is replaced; reading stays as bindField made it, and "ab1" typed is
    // stored as "AB1". The table is captured by reference and has to outlive the field.
    b.write = [&t, f](const db::Value& v) { t.set(f, db::Value(text::upper(v.text()))); };
    code_->bind(std::move(b));
  }
  place(label("LBLNAZEV1", "Název:"), 1, 0);
  name_ = place(field("NAZEV1", "nazev", 25), 1, 1);
  for (std::size_t i = 0; i < kKindPicked.size(); ++i) {
    const PickerControl& c = kPickerControls[i];
    // Five pickers to a column pair, starting at row 2: entry 4 lands in row 6, column 0, and
    // entry 5 in row 2, column 2, each with its control one column to the right of its label.
    const int row = 2 + static_cast<int>(i % 5), column = 2 * static_cast<int>(i / 5);
    place(label(c.labelName, c.caption), row, column);
    obcombo* picker = nullptr;
    // Entries 4 and 5 are the centre and the block, the two that are not account pickers. Moving
    // them in the tables means changing these numbers and the test that connects the refresh
    // below.
    if (i == 4) {
      picker = centrePicker(c.name);
    } else if (i == 5) {
      picker = new obcombo(session.data().get("bloky"), this, QString::fromLatin1(c.name));
      picker->addColumn("blok");
      picker->addColumn("nazblok");
      picker->addColumn("stredisko");
      picker->bind(bindValue(session.values(), "qblok"));
    } else {
      picker = accountPicker(c.name, kKindPicked[i].value);
    }
    pickers_[i] = place(picker, row, column + 1);
    // Leaving the centre or block picker shows the page afresh.
    if (i == 4 || i == 5) connect(picker, &obcombo::chosen, &screen, &u17cisel::refreshForm);
  }
  place(label("Embossedlabel5", "Předkontace (pokud je vyplněna předkontace v Bloky, tato bude ignorována):"), 7, 0);
  auto* line = place(new QFrame(this), 8, 0);
  line->setObjectName(QStringLiteral("Linka1"));
  line->setFrameShape(QFrame::HLine);
  // Shown in both states.
  place(label("Embossedlabel6", "Předkontace:"), 9, 0, false);

  appendButton()->setAction([this] { add(); });
  editButton()->setAction([this] { correct(); });
  deleteButton()->setAction([this] { remove(); });
  savePair()->ulozit()->setAction([this] { save(); });
  savePair()->storno()->setAction([this] { cancel(); });
}

void KindPage::add() {
  if (!mayChange(ButtonKind::Append)) return;
  SharedValues& v = session().values();
  // The values outlive the panel and `qstre` is shared with the rest of the program, so each is
  // reset here; otherwise a new kind would start with the choices of an earlier one.
  for (const char* name : {"qmd", "qdal", "qmddph", "qdaldph", "qbankau", "qpoklu"}) v.set(name, kNoKindAccount);
  // Centre and block are cleared to four spaces rather than to an empty text.
  v.set("qstre", std::string(4, ' '));
  v.set("qblok", std::string(4, ' '));
  v.set("qpracuc", kKindWorkingAccount);
  session().data().select("doklady");
  // The new row stays pending until save commits it or cancel reverts it.
  table().appendBlank();
  editing_ = true;
  openPanel(code_);
}

void KindPage::correct() {
  if (!mayChange(ButtonKind::Edit)) return;
  session().data().select("doklady");
  db::Table& t = table();
  if (t.eof()) {
    zprava(session(), kNothingChosen);
    return;
  }
  // Loads the pickers from the row, the reverse of the copy in save; it must come before the panel
  // opens.
  for (const PickedColumn& p : kKindPicked) session().values().set(p.value, t.text(p.column));
  editing_ = true;
  openPanel(code_);
}

bool KindPage::save() {
  // The right is tested again at saving, in addition to the test made when the panel was opened.
  if (!editing_ || !mayChange(ButtonKind::Save)) return false;
  session().data().select("doklady");
  db::Table& t = table();
  SharedValues& v = session().values();
  // Must come before the copy below, so that the row receives the working account as
  // kindWorkingAccount returns it and not as it was picked.
  v.set("qpracuc", kindWorkingAccount(v.text("qpracuc")));
  for (const PickedColumn& p : kKindPicked) t.set(p.column, v.text(p.value));
  // When the commit is refused the panel stays open with the choices intact, so saving can be
  // tried again.
  if (!stored(t.commit(db::Scope::All))) return false;
  editing_ = false;
  closePanel();
  return true;
}

void KindPage::cancel() {
  session().data().select("doklady");
  // Takes back the typed code and name, and also the picked values if a refused save had already
  // copied them into the row. The shared values are left as they are, since add and correct load
  // them afresh.
  table().revert(db::Scope::Row);
  editing_ = false;
  closePanel();
}

bool KindPage::remove() { return deleteWithQuestion(); }

}  // namespace obr::codelists::ui
