/*
 * Shows the rates of `kurz` in a grid and hands their editing to the modal list kurlist. The page
 * and that list work on the same table, so the page selects it and refreshes the grid after the
 * list returns.
 */
#include "codelists/screens/rate_page.h"

#include <QVBoxLayout>

#include "codelists/screens/codelist_screen.h"
#include "codelists/screens/rate_list.h"
#include "runtime/screens/button_rules.h"
#include "runtime/screens/screen_host.h"

namespace obr::codelists::ui {

using namespace obr::ui;

RatePage::RatePage(Session& session, u17cisel& screen, QWidget* parent)
    : QWidget(parent), session_(session), screen_(screen) {
  setObjectName(QStringLiteral("Page7"));
  auto* layout = new QVBoxLayout(this);
  grid_ = new obgrid(session.data().get("kurz"), this, QStringLiteral("Grid1"));
  const std::pair<const char*, const char*> columns[] = {
      {"Měna", "mena"},     {"Stát", "stat"},     {"Jednotka", "jednotka"}, {"Kurz", "kurz"},  {"Znacka", "znacka"},
      {"Nákup", "nakup"},   {"Prodej", "prodej"}, {"Střed", "stred"},       {"Datum", "datum"}};
  for (const auto& [caption, field] : columns) grid_->addColumn(QString::fromUtf8(caption), field);
  layout->addWidget(grid_);
  edit_ = new buttonedit(session, this, QStringLiteral("Buttonedit1"));
  edit_->setText(QStringLiteral("&Oprava kurzovního lístku"));
  edit_->setAction([this] { openRateList(); });
  layout->addWidget(edit_, 0, Qt::AlignLeft);
}

// Sets the button from the session's current right, so it has to run again when the right changes.
void RatePage::visp() { edit_->setEnabled(buttonEnabled(ButtonKind::Edit, session_.right())); }

void RatePage::activated() {
  session_.data().select("kurz");
  grid_->refresh();
  grid_->setFocus();
}

void RatePage::openRateList() {
  // The right is checked again here, since the button's state dates from the last visp.
  if (!buttonEnabled(ButtonKind::Edit, session_.right())) return;
  kurlist list(session_, screen_.host());
  screen_.host().open(list);
  // The list moves the row of `kurz` and may change its rows, so the page starts again from the
  // top.
  session_.data().select("kurz");
  grid_->table().goTop();
  grid_->refresh();
}

}  // namespace obr::codelists::ui
