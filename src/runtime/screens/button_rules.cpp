/*
 * Holds the fixed table of standard buttons and the rules derived from it. buttonCaption,
 * buttonEnabled and the widgets all go through buttonTraits, so a change to one row there changes
 * caption, right and Esc behaviour together. Captions come in two notations, the program's and
 * Qt's, and the caption functions bring them to Qt's.
 */
#include "runtime/screens/button_rules.h"

#include <stdexcept>

#include "runtime/text.h"

namespace obr::ui {

// The rows are built on the first call and live until the program ends, so callers may keep the
// reference. A new kind needs both a row and a case, or the call ends in the exception.
const ButtonTraits& buttonTraits(ButtonKind kind) {
  static const ButtonTraits append{"&Přidat", "Přidání nového záznamu", 53, 2, false};
  static const ButtonTraits edit{"&Oprava", "Oprava existujícího záznamu", 37, 3, false};
  static const ButtonTraits del{"&Zrušit", "Zrušení záznamu z databáze", 38, 3, false};
  static const ButtonTraits find{"&Hledat", "Vyhledání záznamu", 132, 0, false};
  static const ButtonTraits print{"&Tisk", "", 137, 0, false};
  static const ButtonTraits excel{"&Excel", "Export tabulky do Excelu", 0, 3, false};
  static const ButtonTraits exportB{"E&xport", "Export dat do formátu  XLS/TXT/DBF", 0, 0, false};
  static const ButtonTraits end{"&Konec", "Konec práce na tomto formuláři", 39, 0, true};
  static const ButtonTraits back{"&Návrat", "Návrat na předchozí formulář", 131, 0, true};
  static const ButtonTraits ok{"O&K", "", 0, 0, false};
  static const ButtonTraits save{"&Uložit", "Uložení dat", 58, 2, false};
  static const ButtonTraits cancel{"&Storno", "Návrat bez uložení dat", 59, 0, true};
  switch (kind) {
    case ButtonKind::Append: return append;
    case ButtonKind::Edit: return edit;
    case ButtonKind::Delete: return del;
    case ButtonKind::Find: return find;
    case ButtonKind::Print: return print;
    case ButtonKind::Excel: return excel;
    case ButtonKind::Export: return exportB;
    case ButtonKind::End: return end;
    case ButtonKind::Back: return back;
    case ButtonKind::Ok: return ok;
    case ButtonKind::Save: return save;
    case ButtonKind::Cancel: return cancel;
  }
  throw std::invalid_argument("unknown button kind");
}

std::string mnemonicCaption(std::string_view caption) {
  std::string out;
  out.reserve(caption.size() + 1);
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // "\<Tisk" becomes "&Tisk"; a backslash not followed by '<' is copied as it is.
    if (caption[i] == '\\' && i + 1 < caption.size() && caption[i + 1] == '<') {
      out += '&';
      ++i;
    } else if (caption[i] == '&') {
      // Qt would read a single '&' as an access-key mark, so "A&B" has to become "A&&B" to show
      // one.
      out += "&&";
    } else {
      out += caption[i];
    }
  }
  return out;
}

std::string shownCaption(std::string_view caption) {
  // Converting a caption already in Qt's notation would double its mark: "&Storno" would turn into
  // "&&Storno" and lose its access key.
  if (caption.find("\\<") == std::string_view::npos) return std::string(caption);
  return mnemonicCaption(caption);
}

std::string buttonCaption(const SharedValues& values, ButtonKind kind) {
  const ButtonTraits& traits = buttonTraits(kind);
  // Blanks and case do not matter in the comparison. Kinds with textNo 0, such as Export, keep the
  // Czech caption in every language.
  if (traits.textNo > 0 && !obr::text::equalNoCase(obr::text::trim(values.text("qmutace")), "C")) {
    if (const ValueArray* yxm = values.findArray("yxm")) {
      std::string_view t = obr::text::trim(yxm->at(static_cast<std::size_t>(traits.textNo)).text());
      // A blank interface text falls through to the Czech caption, so the button is never left
      // without one.
      if (!t.empty()) return mnemonicCaption(t);
    }
  }
  return std::string(traits.caption);
}

// Rights are ordered: right 3 also enables Append, which needs 2, while right 2 leaves Edit
// disabled.
bool buttonEnabled(ButtonKind kind, int right) { return right >= buttonTraits(kind).minRight; }

bool exportVisible(int right, const SharedValues& values) { return right >= 3 || values.logical("QEXPORT"); }

}  // namespace obr::ui
