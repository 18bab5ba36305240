/*
 * Builds the two entry forms on top of the journal's own form u2dezap2. The constructor binds each
 * added field to a shared value, so typing, filling from the chart and saving all meet in the
 * shared values and not in the widgets. On saving, the codes go from there into the current
 * journal row first, and only then is the posting stored. The forms differ in who supplies the
 * codes, and in that u2dezap3 leaves the storing to the base form while u2dezap5 does its own.
 */
#include "earlier/journal/screens/group_entry_forms.h"

#include <QGridLayout>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>
#include <cstring>

#include "data/open.h"
#include "earlier/journal/group_codes.h"
#include "journal/customers.h"
#include "runtime/dialogs.h"
#include "runtime/field_text.h"
#include "runtime/screens/binding.h"
#include "runtime/text.h"

namespace obr::earlier::journal::ui {

using obr::journal::EntryForm;
using obr::journal::Side;
using obr::ui::bindValue;

namespace {

// One column of the code grid; the order of the entries is the order on the screen.
struct CodeCaption {
  const char* value;
  const char* first;
  const char* second;  // nullptr: one line
};

// The captions as the group's reporting forms name the codes.
constexpr CodeCaption kTypedCaptions[] = {
    {"qpc6", "profit center 6", nullptr},   {"qdc8", "development", "code 8"},
    {"qdc8dal", "development", "code 8 dal"}, {"qare9", "patner ARE 9", nullptr},
    {"qco16", "country 16", nullptr},        {"qgc27", "group code 27", "divize"},
    {"qpgc28", "partner group", "code 28"},
};
// Must have as many entries as kTypedCaptions: the constructor picks one of the two arrays in a
// single expression and loops over it, which compiles only while their types are the same.
constexpr CodeCaption kChartCaptions[] = {
    {"qpc6", "profit center 6", nullptr},     {"qdc8", "development", "code 8 MD"},
    {"qdc8dal", "development", "code 8 DAL"}, {"qare9", "patner ARE 9", nullptr},
    {"qco16", "country 16", nullptr},          {"qgc27", "group code 27", "divize"},
    {"qpgc28", "partner group", "code 28"},
};

// A name that is not in kGroupCodes gives 0, which would become the maximum length of its field,
// so a new caption needs its entry there too.
std::size_t widthOf(const char* value) {
  for (const GroupCode& c : kGroupCodes)
    if (std::strcmp(c.value, value) == 0) return c.width;
  return 0;
}

}  // namespace

// ---- GroupEntryForm ------------------------------------------------------------

GroupEntryForm::GroupEntryForm(Session& session, obr::ui::ScreenHost& host, const QString& name, EntryForm form,
                               QWidget* parent)
    : u2dezap2(session, host, name, form, parent) {
  setSecurityName(QStringLiteral("U2DEZAP2"));
  SharedValues& v = session.values();
  const bool fromChart = form == EntryForm::GroupChart;

  machine_ = new EntryField(this, "txtStroj");
  machine_->setMaxLength(6);
  // Accepts digits only, up to six, and also an empty field.
  machine_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), machine_));
  machine_->bind(bindValue(v, "Qcstroje"));
  machineLabel_ = place("lblStroj", QStringLiteral("Č.stroje:"), machine_);

  auto* grid = new QGridLayout;
  int column = 0;
  for (const CodeCaption& c : fromChart ? kChartCaptions : kTypedCaptions) {
    // Drops the leading "q", so `qpc6` gives the widgets "lblpc6" and "txtpc6". Inside the loop
    // this name hides the constructor's parameter.
    const QString name = QString::fromLatin1(c.value).mid(1);
    grid->addWidget(new obr::ui::text(this, "lbl" + name, QString::fromUtf8(c.first)), 0, column);
    if (c.second) grid->addWidget(new obr::ui::text(this, "lbl" + name + "b", QString::fromUtf8(c.second)), 1, column);
    auto* field = new EntryField(this, "txt" + name);
    field->setMaxLength(static_cast<int>(widthOf(c.value)));
    field->bind(bindValue(v, c.value));
    // The chart gives these on u2dezap5; only the development codes are typed there.
    const bool development = std::strcmp(c.value, "qdc8") == 0 || std::strcmp(c.value, "qdc8dal") == 0;
    field->setReadOnly(fromChart && !development);
    grid->addWidget(field, 2, column);
    // Only the pointer is kept, which holds because the caption values are string literals and
    // live for the whole run.
    codes_.emplace_back(c.value, field);
    ++column;
  }
  groupDebit_ = new EntryField(this, "txtSmd");
  groupCredit_ = new EntryField(this, "txtSdal");
  // Rows 0 and 1 hold the captions and row 2 the code fields, so the group's accounts take rows 3
  // and 4.
  int row = 3;
  for (auto [field, value, caption] : {std::tuple{groupDebit_, kGroupDebit, "MD Velmont"},
                                       std::tuple{groupCredit_, kGroupCredit, "DAL Velmont"}}) {
    field->setReadOnly(true);
    field->setMaxLength(8);
    field->bind(bindValue(v, value));
    grid->addWidget(new obr::ui::text(this, QString("lbl") + (field == groupDebit_ ? "Smd" : "Sdal"),
                                      QString::fromUtf8(caption)),
                    row, 0, 1, 2);
    grid->addWidget(field, row, 2, 1, 2);
    ++row;
  }
  auto* box = static_cast<QVBoxLayout*>(layout());
  // The grid goes in just above the buttons. The cast relies on the base form having laid itself
  // out in a QVBoxLayout.
  box->insertLayout(box->indexOf(buttonRow_), grid);
}

EntryField* GroupEntryForm::codeField(const char* value) const {
  // Compares the text and not the pointers, so a caller may pass its own "qpc6". An unknown name
  // gives nullptr.
  for (const auto& [name, field] : codes_)
    if (std::strcmp(name, value) == 0) return field;
  return nullptr;
}

bool GroupEntryForm::dravoten() const {
  return data::customerNumber(session()) == obr::journal::kCustomerDravoten;
}

// Whether the machine number shows is decided at each opening, after the base form's own
// preparation.
void GroupEntryForm::opening() {
  u2dezap2::opening();
  machine_->setVisible(dravoten());
  machineLabel_->setVisible(dravoten());
}

void GroupEntryForm::kindStep() {
  const std::string kind = kind_->value().toStdString();
  // `Qpracuc` is set before the base step runs, so that step already finds the clearing account of
  // this kind. A correction or a blank kind leaves the account as it was.
  if (add_ && !text::trim(kind).empty()) session().values().set("Qpracuc", clearingAccount(session(), kind));
  u2dezap2::kindStep();
}

void GroupEntryForm::writeGroupFields() {
  // Past the end there is no row to write into.
  if (denik_.eof()) return;
  const SharedValues& v = session().values();
  writeGroupCodes(v, denik_);
  // The machine number is typed only where its field is shown.
  if (dravoten()) setText(denik_, "cstroje", v.text("Qcstroje"));
}

// ---- u2dezap3 ----------------------------------------------------------------------

u2dezap3::u2dezap3(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : GroupEntryForm(session, host, "u2dezap3", EntryForm::GroupTyped, parent) {}

// The codes must be in the row before the base form stores it; the other way round they would miss
// the save.
void u2dezap3::store() {
  writeGroupFields();
  u2dezap2::store();
}

// ---- u2dezap5 ----------------------------------------------------------------------

u2dezap5::u2dezap5(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : GroupEntryForm(session, host, "u2dezap5", EntryForm::GroupChart, parent) {
  // Leaving a group account checks its posting account again, taking no codes.
  connect(groupDebit_, &EntryField::left, this, [this] { step([this] { checkDebit(); }); });
  // The check runs through step(), as it does for the debit side.
  connect(groupCredit_, &EntryField::left, this, [this] { step([this] { checkCredit(); }); });
}

// For an added row the job number starts from the row's `ciszak`, padded to full width. A
// correction leaves `Qzakazka` to the base form.
void u2dezap5::opening() {
  GroupEntryForm::opening();
  if (add_ && !denik_.eof())
    session().values().set("Qzakazka", text::padRight(denik_.text("ciszak"), obr::journal::kJobWidth));
}

// The account is read from `Qmd` or `Qdal`, not from the widget, so the shared value must already
// hold it. The lookup works in `rozvrh`; the journal is therefore selected again before the fields
// are redrawn with the codes just taken.
void u2dezap5::accountTaken(Side side) {
  SharedValues& v = session().values();
  takeCodesFromChart(v, data::firmTable(session(), "rozvrh"), v.text(side == Side::Debit ? "Qmd" : "Qdal"), side);
  reselectJournal();
  refreshForm();
}

void u2dezap5::store() {
  SharedValues& v = session().values();
  writeGroupFields();
  // The centre may have come from the chart, so an added row takes it from `Qstre`; a correction
  // does not write it here.
  if (add_ && !denik_.eof()) setText(denik_, "stredisko", v.text("Qstre"));
  // The number stays the one in the number field: nothing here draws one.
  if (const obr::journal::StoreResult r = obr::journal::saveJournalPosting(session(), denik_, postingFields(), add_);
      !r) {
    zprava(session(), r.message, true);
    // Leaving here skips the release and the clearing: the form stays open with its codes, and the
    // user can correct the posting and save again.
    return;
  }
  savedAny_ = true;
  storedAhead_ = false;
  v.set("QSAVE", true);
  if (add_) {
    if (dravoten())
      v.set("Qcastkazb", obr::journal::documentTotal(denik_, v.text("Qdruhdokl"), v.text("Qcisdokl")));
    // Comes after the save, which needed the codes. A correction does not clear them.
    clearGroupCodes(v);
  }
  release(QDialog::Accepted);
}

// ---- openers -------------------------------------------------------------------------

int open_u2dezap3(Session& session, obr::ui::ScreenHost& host) {
  // The form lives only as long as this call; the result is taken before it is destroyed.
  u2dezap3 form(session, host);
  return host.open(form);
}

int open_u2dezap5(Session& session, obr::ui::ScreenHost& host) {
  u2dezap5 form(session, host);
  return host.open(form);
}

}  // namespace obr::earlier::journal::ui
