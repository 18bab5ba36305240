/*
 * Shows a parameter table as a grid and edits one row at a time in a second screen. Adding and
 * correcting both go through edit(), which hands the same table reference to u2parpol, so the
 * table's current row is the state the two screens share: it decides what is prefilled and which
 * record is rewritten. Input is checked before anything is written, the write runs inside
 * lockedChange(), and a successful store or removal ends in publish().
 */
#include "shell/screens/parameter_screen.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/delete_row.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"
#include "shell/environment.h"
#include "shell/installation_tables.h"
#include "shell/locked_change.h"
#include "shell/screens/screen_helpers.h"

namespace obr::shell::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

// Limits both the typing in txtKlic and the check in problem(). The text of kKeyTooLong spells the
// 10 out, so it has to change together with this.
constexpr std::size_t kKeyWidth = 10;

struct TypeChoice {
  char code;
  const char* caption;
};
// The order is that of the type box. The first entry, T, is what a new row starts with and what a
// row of unknown type falls back to.
const TypeChoice kTypes[] = {
    {'T', "T - text"}, {'N', "N - číslo"}, {'D', "D - datum"}, {'L', "L - logická"}, {'O', "O - obrázek"}};

// Gives the first letter, trimmed and in upper case: " n" gives 'N'. A blank field gives a space,
// which matches none of the types.
char typeOfRow(const db::Row& r, int typ) {
  const std::string t = obr::text::upper(obr::text::trim(r.text(typ)));
  return t.empty() ? ' ' : t.front();
}

// The value of a row by its type, as the grid shows it.
std::string shownValue(const db::Row& r, const db::Structure& st) {
  switch (typeOfRow(r, st.indexOf("typ"))) {
    case 'T':
      // Only the right end is trimmed, so leading spaces stay part of a text value: "  ab  " is
      // shown as "  ab".
      return std::string(obr::text::trimRight(r.text(st.indexOf("valchar"))));
    case 'N':
      return displayText(r.get(st.indexOf("valnum")));
    case 'D':
      return displayText(r.get(st.indexOf("valdate")));
    case 'L':
      return displayText(r.get(st.indexOf("vallog")));
    case 'O':
      return "(obrázek)";
    default:
      return {};
  }
}

// What a typed value of the type is; nothing when it is none.
std::optional<db::Value> typedValue(char type, const std::string& text) {
  // The value passed first to valueFromText is all that differs between N, D and L, so it is what
  // tells which kind to read. 'O' ends in the default with no value, which is why problem() does
  // not call this for pictures.
  switch (type) {
    case 'T':
      return db::Value(std::string(obr::text::trimRight(text)));
    case 'N':
      return valueFromText(db::Value(Decimal(0)), text);
    case 'D':
      return valueFromText(db::Value(Date()), text);
    case 'L':
      return valueFromText(db::Value(false), text);
    default:
      return std::nullopt;
  }
}

// Runs after a stored row and after a removal. The labels come second because setRateLabels() gets
// only the session and so has to find the new values there.
void publish(Session& s, db::Table& t) {
  data::publishParameters(t, s.values());
  setRateLabels(s);
}

}  // namespace

// The screens keep the returned reference as long as they live, so the table must stay open until
// they are closed.
db::Table& parameterTable(Session& s, data::ParameterTable which) {
  if (which == data::ParameterTable::System) return rootTable(s, "USERPAR");
  return s.data().get("userpar1");
}

// ---- u2param ------------------------------------------------------------------

u2param::u2param(Session& session, ScreenHost& host, data::ParameterTable which, QWidget* parent)
    : formular(session, host, "u2param", parent), which_(which), table_(parameterTable(session, which)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new textbold(this, "lblNadpis",
                                 which == data::ParameterTable::System
                                     ? QStringLiteral("Systémové parametry instalace")
                                     : QStringLiteral("Parametry firmy v adresáři %1")
                                           .arg(qs(std::string(obr::text::trim(session.values().text("qdirfir")))))));
  grid_ = new obgrid(table_, this, "grdParametry");
  grid_->addColumn(QStringLiteral("Klíč"), "qnaz", 90);
  grid_->addColumn(QStringLiteral("Typ"), "typ", 35);
  // The value column is computed, because the value sits in a different field for each type. Its
  // lambda keeps this reference after the constructor has ended, so the structure must live as
  // long as the grid.
  const db::Structure& st = table_.structure();
  grid_->addColumn(
      QStringLiteral("Hodnota"), [&st](const db::Row& r) { return db::Value(shownValue(r, st)); }, 160);
  grid_->addColumn(QStringLiteral("Popis"), "popis", 380);
  grid_->setMinimumSize(700, 320);
  connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { correct(); });
  layout->addWidget(grid_);

  auto* pridat = new buttonappend(session, this, "cmdPridat");
  pridat->setAction([this] { add(); });
  auto* oprava = new buttonedit(session, this, "cmdOprava");
  oprava->setAction([this] { correct(); });
  auto* zrus = new buttonzrus(session, this, "cmdZrus");
  zrus->setAction([this] { remove(); });
  auto* konec = new buttonkonec(session, this, "cmdKonec");
  layout->addLayout(buttonRow({pridat, oprava, zrus, konec}));
}

void u2param::init() {
  setWindowTitle(which_ == data::ParameterTable::System ? QStringLiteral(" SYSTÉMOVÉ PARAMETRY")
                                                        : QStringLiteral(" PARAMETRY FIRMY"));
  // Sorted by key with the first row current, so a correction straight after opening has a row to
  // work on.
  table_.refresh();
  table_.setOrder("qnaz");
  table_.goTop();
  session().data().select(table_.alias());
}

void u2param::edit(bool adding) {
  // A correction needs a current row; with the table at its end, as when it is empty, there is
  // nothing to open. Adding needs none.
  if (!adding && table_.eof()) return;
  // The screen is a local object, so open() must be done with it before this method returns. The
  // table is selected again afterwards, whatever was selected meanwhile.
  u2parpol row(session(), host(), table_, adding);
  host().open(row);
  session().data().select(table_.alias());
  grid_->refresh();
}

void u2param::add() { edit(true); }
void u2param::correct() { edit(false); }

void u2param::remove() {
  // deleteSelectedRow() is given the session only and finds its table through the selection, so
  // the selection has to come first. Nothing is published unless it reports a removal.
  session().data().select(table_.alias());
  if (deleteSelectedRow(session())) publish(session(), table_);
  grid_->refresh();
}

// ---- u2parpol -----------------------------------------------------------------

u2parpol::u2parpol(Session& session, ScreenHost& host, db::Table& table, bool adding, QWidget* parent)
    : formular(session, host, "u2parpol", parent), table_(table), adding_(adding) {
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  key_ = new get(this, "txtKlic");
  key_->setMaxLength(static_cast<int>(kKeyWidth));
  type_ = new QComboBox(this);
  type_->setObjectName("cboTyp");
  for (const TypeChoice& t : kTypes) type_->addItem(QString::fromUtf8(t.caption), QChar(t.code));
  description_ = new get(this, "txtPopis");
  description_->setMaxLength(table.structure().field(table.field("popis")).width);
  description_->setMinimumWidth(420);
  // One input serves all the types, so the width of the text field limits numbers and dates as
  // well.
  value_ = new get(this, "txtHodnota");
  value_->setMaxLength(table.structure().field(table.field("valchar")).width);
  form->addRow(new obr::ui::text(this, "lblKlic", QStringLiteral("Klíč:")), key_);
  form->addRow(new obr::ui::text(this, "lblTyp", QStringLiteral("Typ:")), type_);
  form->addRow(new obr::ui::text(this, "lblHodnota", QStringLiteral("Hodnota:")), value_);
  form->addRow(new obr::ui::text(this, "lblPopis", QStringLiteral("Popis:")), description_);
  layout->addLayout(form);
  layout->addWidget(new textnavod(this, "lblNavod",
                                  QStringLiteral("Datum se píše dd.mm.rrrr, číslo s desetinnou čárkou, "
                                                 "logická hodnota jako A nebo N.")));
  save_ = new tlacitko(this, "cmdUlozit", QStringLiteral("&Uložit"));
  connect(save_, &QPushButton::clicked, this, &u2parpol::save);
  layout->addLayout(buttonRow({save_, cancelButton(this)}));

  if (!adding) {
    const db::Row r = table.row();
    key_->setText(qs(std::string(obr::text::trim(table.text("qnaz")))));
    // A blank or unknown type is not found and gives -1; the box then stands on T, and saving the
    // row stores it as T.
    const int at = type_->findData(QChar(typeOfRow(r, table.field("typ"))));
    type_->setCurrentIndex(at < 0 ? 0 : at);
    description_->setText(qs(std::string(obr::text::trimRight(table.text("popis")))));
    value_->setText(qs(shownValue(r, table.structure())));
  }
  // A picture is not typed in; its row keeps the picture it has.
  auto pictureOnly = [this] {
    const bool picture = type_->currentData().toChar() == QLatin1Char('O');
    value_->setEnabled(!picture);
  };
  connect(type_, &QComboBox::currentIndexChanged, this, pictureOnly);
  // The signal is connected only after the row has been filled in, so this call sets the input's
  // state for the type the screen starts with.
  pictureOnly();
}

void u2parpol::init() {
  setWindowTitle(adding_ ? QStringLiteral(" NOVÝ PARAMETR") : QStringLiteral(" OPRAVA PARAMETRU"));
  (adding_ ? key_ : value_)->setFocus();
}

// Returns the first obstacle found. On an empty result `value` is filled for T, N, D and L and
// left empty for O; save() relies on that.
std::string u2parpol::problem(const std::string& key, char type, std::optional<db::Value>& value) const {
  if (key.empty()) return kKeyMissing;
  if (obr::text::length(key) > kKeyWidth) return kKeyTooLong;
  const std::string upper = obr::text::upper(key);
  // When adding, 0 stands for no record, so a row found with the key counts as taken. When
  // correcting record 5, finding record 5 itself is no clash.
  const std::int64_t self = adding_ ? 0 : table_.recno();
  const int f = table_.field("qnaz");
  bool taken = false;
  {
    // locate() moves the table's current row, and the number compared after it is that of the row
    // found. The old position must be restored, because save() reads it next to know which record
    // to rewrite. Keys are compared trimmed and in upper case, so "Sazba" clashes with "SAZBA".
    const std::int64_t at = table_.recno();
    taken = table_.locate([&](const db::Row& r) { return obr::text::upper(obr::text::trim(r.text(f))) == upper; }) &&
            table_.recno() != self;
    table_.go(at);
  }
  if (taken) return "Parametr " + key + " už existuje";
  if (type != 'O') {
    value = typedValue(type, textOf(value_));
    if (!value) return kValueOfOtherType;
  }
  return {};
}

void u2parpol::save() {
  const std::string key(obr::text::trim(textOf(key_)));
  const char type = type_->currentData().toChar().toLatin1();
  std::optional<db::Value> value;
  // A refused check leaves the screen open with the input as typed, and the table has not been
  // written.
  if (std::string p = problem(key, type, value); !p.empty()) {
    zprava(session(), p, true);
    return;
  }
  const std::string description = textOf(description_);
  // Remembered before the change starts, so that the lambda can return to this record by number;
  // not used when adding.
  const std::int64_t row = table_.recno();
  // The lambda's text is the reason for refusal, and an empty one means stored. A vanished record
  // is reported before the first set(), so no other row gets its values.
  const std::string refused = lockedChange(table_, [&]() -> std::string {
    if (adding_)
      table_.appendBlank();
    else if (!table_.go(row))
      return "Parametr " + key + " mezitím zrušil jiný uživatel";
    table_.set("qnaz", key);
    table_.set("typ", std::string(1, type));
    table_.set("popis", description);
    // Only the field of the type holds the value; the others are emptied.
    table_.set("valchar", type == 'T' ? *value : db::Value(std::string()));
    // `value` is read only in the branch of its own type, so a picture row, whose `value` is
    // empty, never dereferences it.
    table_.set("valnum", type == 'N' ? *value : db::Value(Decimal(0)));
    table_.set("valdate", type == 'D' ? *value : db::Value(Date()));
    table_.set("vallog", type == 'L' ? *value : db::Value(false));
    return {};
  });
  if (!refused.empty()) {
    zprava(session(), refused, true);
    return;
  }
  // Reached only when the change was not refused, so the shared values do not take over input that
  // was not stored.
  publish(session(), table_);
  release(QDialog::Accepted);
}

}  // namespace obr::shell::ui
