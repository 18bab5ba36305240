/*
 * Supplies the common part of the statement's line forms. A derived constructor calls the add
 * methods to create the controls, then `bindLine` and `connectLine`, which use those controls and
 * so have to come after them. Date, number, text, amount and variable symbol are bound to the
 * journal row, while kind, accounts and centre go through shared values. Dialogs and lists may
 * move the journal, so handlers that write to it or open dialogs return to the row given by
 * `lineRow`. Saving and cancelling are left to the derived form.
 */
#include "bank/screens/line_form.h"

#include <QApplication>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include "data/open.h"
#include "journal/entry_rules.h"
#include "journal/screens/pick_lists.h"
#include "journal/screens/validation_dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/text.h"

namespace obr::bank::ui {

using namespace obr::ui;
// The text helpers, not the label class the screens' namespace also has.
namespace text = obr::text;

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Runs parallel to `kNames`: the same index gives a column's caption and its name. The values in
// `addProposal` and the widgets in `addLineFields` follow the same order, so a column moved in one
// place has to move in all of them.
const char* const kCaptions[] = {"Datum", "Doklad", "Číslo", "Účel", "Částka", "MD", "DAL", "Středisko", "Var.symbol",
                                 "Blok"};
// These names also end the object names ("lbl", "say") and are the keys of `proposal_`, by which
// `proposalField` and `fitColumns` find the controls.
const char* const kNames[] = {"datum", "doklad", "cislo", "popis", "castka", "md", "dal", "stredisko", "vars", "blok"};

}  // namespace

LineForm::LineForm(Session& session, ScreenHost& host, const char* name, QWidget* parent)
    : formular(session, host, name, parent), denik_(session.data().get("denik")) {
  setAskOnRelease(false);
}

void LineForm::addCaptions(QGridLayout* grid, int columns, int column) {
  for (int c = 0; c < columns; ++c)
    grid->addWidget(new obr::ui::text(this, QStringLiteral("lbl") + kNames[c], QString::fromUtf8(kCaptions[c])), 0,
                    c + column);
}

void LineForm::addLineFields(QGridLayout* grid, int row, int column, FieldsShape shape) {
  SharedValues& v = session().values();
  db::Table& doklady = journal::ui::listTable(session(), "doklady", "druh");
  db::Table& stredi = journal::ui::listTable(session(), "stredi", "stredisko");
  const QString mask = q(journal::accountMask(journal::accountLength(v)));

  date_ = new cntdatumovka(session(), this, "cntDatum");
  grid->addWidget(date_, row, column);
  kind_ = journal::ui::listOf(this, "cboDoklad", doklady, "druh", "nazev", false);
  // Kind, accounts and centre are bound here once, to shared values; the controls bound to the
  // journal row wait for `bindLine`, which can run again.
  kind_->bind(journal::ui::bindPicked(v, "qdruhdokl", doklady, "druh"));
  grid->addWidget(kind_, row, column + 1);
  number_ = new get(this, "txtCislo");
  number_->setMaxLength(10);
  if (shape.numberHint) number_->setToolTip(QStringLiteral("Max.číslo zvoleného dokladu"));
  grid->addWidget(number_, row, column + 2);
  text_ = new get(this, "txtPopis");
  text_->setMaxLength(shape.textLength);
  grid->addWidget(text_, row, column + 3);
  amount_ = new get(this, "txtCastka");
  // An optional minus, up to nine digits, then optionally a point or comma with up to two digits:
  // "-1234,50" can be typed, while "1,234" stops at the third decimal. An empty field passes too.
  if (shape.checkedAmount)
    amount_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^-?\\d{0,9}([.,]\\d{0,2})?$")), amount_));
  grid->addWidget(amount_, row, column + 4);
  debit_ = new get(this, "txtMd");
  debit_->setInputMask(mask);
  debit_->bind(bindValue(v, "qmd"));
  grid->addWidget(debit_, row, column + 5);
  credit_ = new get(this, "txtDal");
  credit_->setInputMask(mask);
  credit_->bind(bindValue(v, "qdal"));
  grid->addWidget(credit_, row, column + 6);
  centre_ = journal::ui::listOf(this, "cboStredisko", stredi, "stredisko", "nazev");
  centre_->bind(journal::ui::bindPicked(v, "qstre", stredi, "stredisko"));
  grid->addWidget(centre_, row, column + 7);
  vars_ = new get(this, "txtVars");
  vars_->setMaxLength(10);
  grid->addWidget(vars_, row, column + 8);
}

void LineForm::addProposal(QGridLayout* grid, const Line& p, int row, int column, bool withBlock) {
  // One text per entry of `kNames`, in that order; an empty date is shown as blank instead of
  // being formatted.
  const std::string shown[] = {p.date.isEmpty() ? std::string() : p.date.format(), std::string(obr::text::trim(p.kind)),
                               p.number, std::string(obr::text::trimRight(p.text)), displayText(db::Value(p.amount), 2),
                               p.debit, p.credit, std::string(obr::text::trim(p.centre)),
                               std::string(obr::text::trim(p.vars)), std::string(obr::text::trim(p.block))};
  // The tenth entry is the block, so leaving it out only shortens the loop.
  const int columns = withBlock ? 10 : 9;
  for (int c = 0; c < columns; ++c) {
    auto* f = new saybily(this, QStringLiteral("say") + kNames[c]);
    f->setText(q(shown[c]));
    proposal_[QString::fromLatin1(kNames[c])] = f;
    grid->addWidget(f, row, c + column);
  }
}

// Needs `addLineFields` and `addProposal` to have run, because it sizes the entry and the proposal
// of a column together. A form that passes `block` must also have added the proposal with its
// block: otherwise the lookup of "blok" yields null and the loop would dereference it.
void LineForm::fitColumns(QWidget* block) {
  const int account = journal::accountLength(session().values()) + 1;  // with its dot
  QList<std::pair<const char*, int>> widths = {{"cislo", 10}, {"popis", 30}, {"castka", 13},
                                               {"md", account}, {"dal", account}, {"vars", 10}};
  QMap<QString, QWidget*> entries = {{"cislo", number_}, {"popis", text_}, {"castka", amount_},
                                     {"md", debit_},     {"dal", credit_}, {"vars", vars_}};
  if (block) {
    widths.append({"blok", 2});
    entries.insert("blok", block);
  }
  for (const auto& [name, characters] : widths) {
    const QString column = QString::fromLatin1(name);
    // The width is that of the given count of zeros in the widget's own font plus 14 pixels, so
    // the number column gets ten zeros and 14 pixels.
    for (QWidget* w : {static_cast<QWidget*>(proposal_.value(column)), entries.value(column)})
      w->setFixedWidth(w->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0'))) + 14);
  }
}

void LineForm::addKeepText(QVBoxLayout* layout) {
  keepText_ = new obcheck(this, "chkTextucel", QStringLiteral(" Uložit text a znovu načíst"));
  keepText_->bind(bindNumberFlag(session().values(), "textucel"));
  layout->addWidget(keepText_);
}

void LineForm::addButtons(QVBoxLayout* layout, const QList<QWidget*>& leading) {
  auto* bottom = new QHBoxLayout;
  for (QWidget* w : leading) bottom->addWidget(w);
  bottom->addStretch();
  buttons_ = new dotazsave(session(), this, "dotazsave1");
  bottom->addWidget(buttons_);
  layout->addLayout(bottom);
}

// Runs after `addLineFields` and `addButtons`, as it uses their pointers. The lambdas call the
// virtual `save` and `cancel`, so the derived form's versions run.
void LineForm::connectLine() {
  connect(number_, &QLineEdit::editingFinished, this, &LineForm::numberLeft);
  connect(debit_, &QLineEdit::editingFinished, this, [this] { accountLeft(debit_, "qmd"); });
  connect(credit_, &QLineEdit::editingFinished, this, [this] { accountLeft(credit_, "qdal"); });
  connect(centre_, &obcombo::chosen, this, &LineForm::centreLeft);
  buttons_->ulozit()->setAction([this] { save(); });
  buttons_->storno()->setAction([this] { cancel(); });
}

// Separate from `addLineFields` because `stored` repeats it after a failed save.
void LineForm::bindLine() {
  date_->bind(bindField(denik_, "datum"));
  number_->bind(bindField(denik_, "cisdokl"));
  text_->bind(bindField(denik_, "popis"));
  Binding amount = bindField(denik_, "castka");
  amount.decimals = 2;
  amount_->bind(amount);
  vars_->bind(bindField(denik_, "vars"));
}

get* LineForm::proposalField(const char* name) const { return proposal_.value(QString::fromLatin1(name)); }

void LineForm::init() {
  setWindowTitle(q(lineCaption(session().values())));
  session().data().select("denik");
  refreshForm();
  date_->field()->setFocus();
}

void LineForm::numberLeft() {
  if (released()) return;
  // The binding covers the journal's field; the shared value `qcisdokl` gets its own trimmed copy
  // here.
  session().values().set("qcisdokl", std::string(obr::text::trim(number_->text().toStdString())));
}

void LineForm::centreLeft() {
  if (released()) return;
  // Without this step the centre would be written into whatever row the journal stands on.
  backToLine();
  denik_.set("stredisko", session().values().text("qstre"));
}

void LineForm::accountLeft(get* field, const char* value) {
  if (checking_ || released()) return;
  // The account dialog takes the focus from the field: that is not the user leaving it again.
  const QScopedValueRollback<bool> busy(checking_, true);
  journal::ui::ValidationScreens dialogs(session(), host());
  // The `bank::` prefix is needed, since the member of the same name hides the free function. The
  // typed text is first turned from its masked form into an account, and the result may differ
  // from what was typed.
  const std::string account =
      bank::accountLeft(session(), journal::accountOfField(field->text().toStdString()), dialogs);
  field->setText(q(account));
  // An unmodified field is passed over by `flushFocusedField`, so a save does not check the same
  // account a second time.
  field->setModified(false);
  session().values().set(value, account);
  // Called after the shared value is set, so an override already finds the accepted account there.
  accountAccepted(value, account);
  session().data().select("denik");
  backToLine();
}

// A save can start while the cursor is still in a field, for example by a shortcut. Emitting the
// signal by hand runs the same handlers as leaving the field; a focused widget outside this form,
// or one with nothing typed, is left alone.
void LineForm::flushFocusedField() {
  auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (field && isAncestorOf(field) && field->isModified()) emit field->editingFinished();
}

void LineForm::backToLine() {
  if (denik_.recno() != lineRow()) denik_.go(lineRow());
}

// A false result tells the caller not to release the form. The fields are bound and read again
// first, so they show the line as it stands after the failed save.
bool LineForm::stored(SaveEnd end) {
  if (end == SaveEnd::Saved) return true;
  bindLine();
  refreshForm();
  return false;
}

}  // namespace obr::bank::ui
