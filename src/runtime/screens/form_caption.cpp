/*
 * Joins a title and a firm name into one window caption.
 */
#include "runtime/screens/form_caption.h"

#include "runtime/text.h"

namespace obr::ui {

std::string formCaption(const db::Value& windtyt, const db::Value& firma1) {
  std::string title = windtyt.text();
  if (!firma1.isText()) return title;
  // A 100-character title stays whole; 101 are cut to 30, even if the firm proves blank.
  if (obr::text::length(title) > 100) title = std::string(obr::text::trim(obr::text::left(title, 30)));
  std::string_view firm = obr::text::trim(firma1.text());
  if (firm.empty()) return title;
  return title + std::string(30, ' ') + std::string(firm);
}

}  // namespace obr::ui
