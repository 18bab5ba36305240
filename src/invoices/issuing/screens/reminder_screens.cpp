/*
 * Runs the two small forms behind the reminders: one edits a single reminder text, the other asks
 * for a reminder date and a period. The text editor works directly on the current `faparam` row
 * through a binding and stores that row when it closes. The date form touches no table and
 * exchanges everything through shared values. Both are reached through openers that build the form
 * locally and return the host's result, so the opener's caller must have set the shared values
 * beforehand.
 */
#include "invoices/issuing/screens/reminder_screens.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "codelists/row_store.h"
#include "invoices/issuing/reminder_texts.h"
#include "journal/journal_rules.h"
#include "runtime/dialogs.h"
#include "runtime/screens/binding.h"
#include "runtime/screens/labels.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::invoices::ui {

namespace {

QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

// ---- u2umepa --------------------------------------------------------------------

u2umepa::u2umepa(Session& session, obr::ui::ScreenHost& host, std::string field, QWidget* parent)
    : formular(session, host, QStringLiteral("u2umepa"), parent), field_(std::move(field)) {
  // "Návrat" stores the text; there is nothing to ask.
  setAskOnRelease(false);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new obr::ui::text(this, QStringLiteral("lblText"), QStringLiteral("Text pro vložení:")));
  box_ = new obr::ui::editace(this, QStringLiteral("edtText"));
  obr::ui::Binding b;
  // `this->` is needed because the constructor's parameter `session` hides the method of the same
  // name. The table is looked up on each read, and a missing table or row shows as an empty box.
  b.read = [this] {
    db::Table* t = this->session().data().find("faparam");
    if (!t || t->eof() || t->bof()) return Value(std::string());
    return Value(t->memo(field_));
  };
  b.write = [this](const Value& x) {
    db::Table* t = this->session().data().find("faparam");
    // Writes only a text that differs, so opening and leaving the box does not mark the row as
    // changed and `back` has nothing to store.
    if (t && !t->eof() && !t->bof() && t->memo(field_) != x.text()) t->set(field_, x.text());
  };
  box_->bind(b);
  // The lines are laid out 100 characters wide.
  const QFontMetrics fm(box_->font());
  // The width of 100 letters, the frame on both sides and 8 pixels to spare: at 7 pixels a letter
  // and a frame of 1 that is 700 + 2 + 8 = 710.
  box_->setMinimumWidth(fm.horizontalAdvance(QString(100, QLatin1Char('x'))) + 2 * box_->frameWidth() + 8);
  box_->setMinimumHeight(fm.lineSpacing() * 8);
  layout->addWidget(box_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  back_ = new obr::ui::buttonnavrat(session, this, QStringLiteral("cmdNavrat"));
  back_->setAction([this] { back(); });
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

void u2umepa::init() {
  const std::string firm = text::left(text::trim(session().values().text("Qfirma")), 30);
  setWindowTitle(QStringLiteral("Upomínky texty") + QString(10, QLatin1Char(' ')) + q(firm));
  session().data().select("faparam");
  box_->setFocus();
}

void u2umepa::back() {
  // What is being typed counts.
  if (box_->hasFocus()) box_->clearFocus();
  Session& s = session();
  db::Table* faparam = s.data().find("faparam");
  // The store runs only when changes are pending. If it fails, the form stays open with the text
  // in it; with no table or no changes it simply closes.
  if (faparam && faparam->hasChanges() && !codelists::storeCurrentRow(s, *faparam)) return;
  release(QDialog::Accepted);
}

// Checks everything the editor relies on before building it. Both refusals show a message and
// return `Rejected`, and the form is never created.
int open_u2umepa(Session& s, obr::ui::ScreenHost& host) {
  const std::string name = s.values().text("qretez");
  // Translates the name in `qretez` into a column of `faparam`; an empty result means that the
  // name is no reminder text.
  const std::optional<std::string> field = reminderTextField(name);
  if (!field) {
    zprava(s, reminderTextRefused(name), true);
    return QDialog::Rejected;
  }
  db::Table* faparam = s.data().find("faparam");
  // Without a current row the editor's binding would read blank and drop whatever is typed, so it
  // is not opened at all.
  if (!faparam || faparam->eof() || faparam->bof()) {
    zprava(s, "Parametry faktur nemají řádek jazyka tisku, text upomínky nelze upravit.", true);
    return QDialog::Rejected;
  }
  u2umepa editor(s, host, *field);
  return host.open(editor);
}

// ---- u2pdmup ----------------------------------------------------------------------

u2pdmup::u2pdmup(Session& session, obr::ui::ScreenHost& host, QWidget* parent)
    : formular(session, host, QStringLiteral("u2pdmup"), parent) {
  setAskOnRelease(false);
  SharedValues& v = session.values();
  auto* layout = new QVBoxLayout(this);
  auto* heading = new obr::ui::text(this, QStringLiteral("lblNadpis"), QStringLiteral(" Výběr datumu upomínek"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  // The order of the captions gives the value: the third button sets `QSERAD` to 3.
  choice_ = new obr::ui::oboptions(this, QStringLiteral("optSerad"),
                                   {QStringLiteral("1. datum upomínky"), QStringLiteral("2. datum upomínky"),
                                    QStringLiteral("3. datum upomínky")});
  choice_->bind(obr::ui::bindValue(v, "QSERAD"));
  layout->addWidget(choice_);
  auto* period = new QGridLayout;
  period->addWidget(new obr::ui::text(this, QStringLiteral("lblOd"), QStringLiteral("Období od:")), 0, 0);
  from_ = new obr::ui::cntdatumovka(session, this, QStringLiteral("cntDatod"));
  from_->setToolTip(QStringLiteral("Datum od kterého má začínat výpis"));
  // Bound to the shared value itself, as is the end date, so the form holds no separate copy of
  // the period.
  from_->bind(obr::ui::bindValue(v, "datod"));
  period->addWidget(from_, 0, 1);
  period->addWidget(new obr::ui::text(this, QStringLiteral("lblDo"), QStringLiteral("do:")), 0, 2);
  to_ = new obr::ui::cntdatumovka(session, this, QStringLiteral("cntDatdo"));
  to_->setToolTip(QStringLiteral("Datum do kterého má být výpis proveden"));
  to_->bind(obr::ui::bindValue(v, "datdo"));
  period->addWidget(to_, 0, 3);
  layout->addLayout(period);
  auto* buttons = new QHBoxLayout;
  // Neither button is given an action here, so each does what its class does by default.
  ok_ = new obr::ui::buttonok(session, this, QStringLiteral("cmdOK"));
  back_ = new obr::ui::buttonnavrat(session, this, QStringLiteral("cmdNavrat"));
  buttons->addWidget(ok_);
  buttons->addWidget(back_);
  layout->addLayout(buttons);
}

void u2pdmup::init() {
  SharedValues& v = session().values();
  setWindowTitle(q(journal::searchCaption(v)));
  // The selection always starts on the first reminder date.
  v.set("QSERAD", 1);
  refreshForm();
}

int open_u2pdmup(Session& s, obr::ui::ScreenHost& host) {
  u2pdmup dialog(s, host);
  return host.open(dialog);
}

}  // namespace obr::invoices::ui
