/*
 * Lists the cash registers of `bpokl` and lets the user add, correct, delete or empty one. Adding
 * and correcting go to a separate screen reached through the screen links, while deleting and
 * emptying are done here. Both compare the register's `upok` with `oznaceni` in `poklad`: entries
 * found there block a deletion, and emptying removes them. Changes are buffered and then
 * committed, and a failed commit is reverted and reported.
 */
#include "codelists/screens/register_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "codelists/code_rows.h"
#include "codelists/screens/codelist_screen.h"
#include "codelists/screens/panel_page.h"
#include "runtime/dialog_service.h"
#include "runtime/dialogs.h"
#include "runtime/screens/button_rules.h"
#include "runtime/screens/screen_host.h"
#include "runtime/text.h"

namespace obr::codelists::ui {

using namespace obr::ui;

namespace {
// The lowest right that may empty a register; visp and emptyBook both test against it.
constexpr int kFullRight = 3;
}

RegisterPage::RegisterPage(Session& session, u17cisel& screen, QWidget* parent)
    : QWidget(parent), session_(session), screen_(screen) {
  setObjectName(QStringLiteral("Page6"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(session.data().get("bpokl"), this, QStringLiteral("Grid1"));
  const std::pair<const char*, const char*> columns[] = {
      {"Označení", "upok"},       {"Název", "unazev"},          {"Účet", "ucet"},
      {"Počáteční zůstatek", "upocz"}, {"Valuty", "valuty"},    {"Měna", "mena"},
      {"Poč.zůstatek valuty", "upoczv"}, {"Koeficient", "koeficient"}, {"Md", "md"},
      {"Dal", "dal"},             {"DPH příj.zákl.", "dphzp"},  {"DPH příj.sníž.", "dphsp"},
      {"DPH výdaj zákl.", "dphzv"}, {"DPH výdaj sníž.", "dphsv"}, {"Blok", "blok"}};
  for (const auto& [caption, field] : columns) grid_->addColumn(QString::fromUtf8(caption), field);
  layout->addWidget(grid_);
  auto* buttons = new QHBoxLayout;
  append_ = new buttonappend(session, this, QStringLiteral("Buttonappend1"));
  edit_ = new buttonedit(session, this, QStringLiteral("Buttonedit1"));
  delete_ = new buttonzrus(session, this, QStringLiteral("Buttonzrus1"));
  empty_ = new button(this, QStringLiteral("Button1"), QStringLiteral("&Nulovat"));
  for (QWidget* b : std::initializer_list<QWidget*>{append_, edit_, delete_, empty_}) buttons->addWidget(b);
  buttons->addStretch();
  layout->addLayout(buttons);
  // Without a linked definition screen, adding and correcting stay disabled by visp, and the
  // tooltip tells the user so.
  if (!screen.links().has(screen::kCashRegister)) {
    append_->setToolTip(kNotReady);
    edit_->setToolTip(kNotReady);
  }
  append_->setAction([this] { add(); });
  edit_->setAction([this] { correct(); });
  delete_->setAction([this] { remove(); });
  connect(empty_, &QPushButton::clicked, this, [this] { emptyBook(); });
}

void RegisterPage::visp() {
  const int right = session_.right();
  const bool linked = screen_.links().has(screen::kCashRegister);
  append_->setEnabled(linked && buttonEnabled(ButtonKind::Append, right));
  edit_->setEnabled(linked && buttonEnabled(ButtonKind::Edit, right));
  // Deleting and emptying do not open the definition screen, so they depend on the right alone.
  delete_->setEnabled(buttonEnabled(ButtonKind::Delete, right));
  empty_->setEnabled(right >= kFullRight);
}

void RegisterPage::activated() {
  session_.data().select("bpokl");
  grid_->table().goTop();
  grid_->refresh();
  grid_->setFocus();
}

// `qpridej` tells the opened screen whether it is adding, so it is set before opening. For an
// addition the blank row is appended first and is then the current row of `bpokl`. That table is
// selected again afterwards, as the screen may leave another one selected.
void RegisterPage::openDefinition(bool adding) {
  session_.values().set("qpridej", adding);
  session_.data().select("bpokl");
  if (adding) grid_->table().appendBlank();
  screen_.links().open(screen::kCashRegister, session_, screen_.host());
  session_.data().select("bpokl");
  grid_->refresh();
}

void RegisterPage::add() {
  // The button's state already combines the link and the right, so testing it covers both
  // conditions.
  if (append_->isEnabled()) openDefinition(true);
}

void RegisterPage::correct() {
  if (!edit_->isEnabled()) return;
  if (grid_->table().eof()) {
    zprava(session_, "Není vybrána žádná položka.");
    return;
  }
  openDefinition(false);
}

void RegisterPage::reportRefused(const db::CommitResult& r) {
  zprava(session_, kRowNotStored + r.message, true);
}

void RegisterPage::remove() {
  if (!buttonEnabled(ButtonKind::Delete, session_.right())) return;
  db::Table& bpokl = grid_->table();
  if (bpokl.eof()) {
    zprava(session_, "Není vybrána žádná položka.");
    return;
  }
  // The key is copied before the scan and also put into `qpozn`.
  const std::string upok = bpokl.text("upok");
  session_.values().set("qpozn", upok);
  db::Table& poklad = session_.data().get("poklad");
  bool used = false;
  // One entry of `poklad` carrying this register's mark is enough to refuse the deletion; the
  // question is then not asked.
  poklad.scan([&](db::Table& t) { used = used || t.text("oznaceni") == upok; });
  if (used) {
    session_.dialogs().ask(Question{kRegisterNotEmpty, " ", Icon::Critical, {kOk}, 0, 0});
  } else if (anone(session_, registerDeleteQuestion(upok, bpokl.text("unazev"))) == "A") {
    session_.data().select("bpokl");
    // deleteRow marks the row in the buffer and the commit stores the deletion. If that fails, the
    // revert brings the row back, so the grid does not hide a register that still exists.
    bpokl.deleteRow();
    if (const db::CommitResult r = bpokl.commit(db::Scope::Row); !r) {
      bpokl.revert(db::Scope::Row);
      reportRefused(r);
    }
  }
  grid_->refresh();
}

// Removes the register's entries from `poklad`; the row in `bpokl` stays. With no current register
// or no entries to remove, nothing is asked.
void RegisterPage::emptyBook() {
  if (session_.right() < kFullRight) return;
  db::Table& bpokl = grid_->table();
  if (bpokl.eof()) return;
  const std::string upok = bpokl.text("upok");
  session_.values().set("qpozn", upok);
  db::Table& poklad = session_.data().get("poklad");
  // Record numbers are collected first and the rows deleted after the scan, so the table is not
  // changed while it is being walked.
  std::vector<std::int64_t> rows;
  poklad.scan([&](db::Table& t) {
    if (emptiedWithRegister(t.text("oznaceni"), upok)) rows.push_back(t.recno());
  });
  if (!rows.empty() && anone(session_, registerEmptyQuestion(upok, bpokl.text("unazev"))) == "A") {
    for (std::int64_t r : rows)
      if (poklad.go(r)) poklad.deleteRow();
    // The deletions are committed together, and after a failure the revert covers the whole
    // buffer, not just the last row visited.
    if (const db::CommitResult r = poklad.commit(db::Scope::All); !r) {
      poklad.revert(db::Scope::All);
      reportRefused(r);
    }
  }
  session_.data().select("bpokl");
  grid_->refresh();
}

}  // namespace obr::codelists::ui
