/*
 * Turns the values typed in the conditions forms into plain selections and tests rows of the
 * journal and the chart against them. The apply functions run first: they derive flags, dates and
 * captions in the shared values, which the read functions then collect into a JournalSelection or
 * ChartSelection. The two predicate makers wrap such a selection for use on table rows. Profit and
 * loss and the balance sheet treat the centre and the analytic mask differently, so each has its
 * own apply function and its own journal reader.
 */
#include "outputs/output_conditions.h"

#include <algorithm>

#include "runtime/text.h"

namespace obr::outputs {
namespace {

// Blanks count as characters: "12" agrees with "1203", but "12  " does not, its third character
// being a blank against "0". An empty string on either side agrees with everything.
bool agreesOverShorter(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  return a.substr(0, n) == b.substr(0, n);
}

bool isX(char c) { return c == 'X' || c == 'x'; }

// Gives the trimmed text of the named value, not a yes or no; the callers compare it with "E".
std::string english(const SharedValues& v, std::string_view name) {
  return std::string(text::trim(v.text(name)));
}

}  // namespace

// Both sides are padded with blanks to four positions and anything beyond is ignored. Mask "1*"
// accepts centre "12" but refuses "123", where the "3" meets a padded blank.
bool centreMaskMatches(std::string_view mask, std::string_view rowCentre) {
  for (std::size_t i = 0; i < kCentrePositions; ++i) {
    const char m = i < mask.size() ? mask[i] : ' ';
    if (m == '*') continue;
    const char c = i < rowCentre.size() ? rowCentre[i] : ' ';
    if (m != c) return false;
  }
  return true;
}

// Field numbers and the upper-cased needle are worked out once, not per row. The lambda holds its
// own copy of the selection, so the caller's may go away, and later changes to it have no effect.
db::Predicate journalPredicate(const JournalSelection& sel, const db::Structure& denik) {
  const int fDate = denik.require("datum"), fCentre = denik.require("stredisko"), fText = denik.require("popis");
  const std::string needle = text::upper(sel.text);
  return [sel, needle, fDate, fCentre, fText](const db::Row& r) {
    switch (sel.centreMode) {
      case JournalSelection::Centre::Any: break;
      case JournalSelection::Centre::Code:
        if (!agreesOverShorter(r.text(fCentre), sel.centre)) return false;
        break;
      case JournalSelection::Centre::Mask:
        if (!centreMaskMatches(sel.centre, r.text(fCentre))) return false;
        break;
      case JournalSelection::Centre::Blank:
        if (!text::trim(r.text(fCentre)).empty()) return false;
        break;
      // Stricter than Code: for a wanted "12" a row centre "1" agrees under Code but fails here.
      // Only the row's side is trimmed, so `centre` must come trimmed, as
      // readBalanceJournalSelection leaves it.
      case JournalSelection::Centre::Prefix:
        if (!text::trim(r.text(fCentre)).starts_with(sel.centre)) return false;
        break;
    }
    if (!sel.noDateLimit) {
      const Date d = r.date(fDate);
      // The start counts only for a period; a to-date selection has just the upper limit below.
      if (sel.period && d < sel.from) return false;
      if (d > sel.to) return false;
    }
    if (!needle.empty() && text::upper(r.text(fText)).find(needle) == std::string::npos) return false;
    return true;
  };
}

// The centre conditions exclude one another and the first that applies wins: unmarked rows, then a
// mask with "*", then a code. With none of them the mode stays Any.
JournalSelection readJournalSelection(const SharedValues& v) {
  JournalSelection sel;
  const std::string mask = v.text("qstrefil");
  if (v.logical("qvysneozn")) {
    sel.centreMode = JournalSelection::Centre::Blank;
  } else if (mask.find('*') != std::string::npos) {
    sel.centreMode = JournalSelection::Centre::Mask;
    sel.centre = mask;
  } else if (!text::trim(v.text("qstredi")).empty()) {
    sel.centreMode = JournalSelection::Centre::Code;
    sel.centre = v.text("qstredi");
  }
  sel.period = v.logical("oddo");
  sel.from = v.date("datod");
  // The end comes from a different value in each mode; applyProfitLossConditions fills `dat` from
  // `datdo` when a to-date is chosen.
  sel.to = sel.period ? v.date("datdo") : v.date("dat");
  sel.text = std::string(text::trim(v.text("qtext")));
  return sel;
}

bool chartRowPasses(const ChartSelection& sel, std::string_view account, std::string_view kind,
                    std::string_view taxFlag) {
  const std::string_view k = text::trim(kind);
  // Exactly one character is required, so a blank kind never passes, whatever `kinds` holds.
  if (k.size() != 1 || sel.kinds.find(k[0]) == std::string::npos) return false;
  const char c1 = account.empty() ? ' ' : account[0];
  const std::string_view two = account.substr(0, std::min<std::size_t>(2, account.size()));
  const bool intraClass = c1 == '8' || c1 == '9';
  auto twoOf = [&](std::initializer_list<const char*> list) {
    for (const char* p : list)
      if (two == p) return true;
    return false;
  };
  switch (sel.part) {
    case ResultPart::All: break;
    case ResultPart::Total:
      if (!(c1 == '5' || c1 == '6' || intraClass)) return false;
      if (!sel.intraCompany && intraClass) return false;
      break;
    // Defined by what it leaves out, not by class: "563001" is refused here and taken by
    // Financial, while "518001" passes.
    case ResultPart::Operating:
      if (twoOf({"56", "58", "59", "69", "66", "68"})) return false;
      if (!sel.intraCompany && intraClass) return false;
      break;
    case ResultPart::Financial:
      if (!twoOf({"56", "66"})) return false;
      break;
    case ResultPart::Extraordinary:
      if (!twoOf({"58", "68"})) return false;
      break;
  }
  if (sel.taxOnly && text::trim(taxFlag) != "D") return false;
  if (sel.analytic) {
    // The first four positions are the synthetic account and its group digit; the mask starts at
    // the fifth. Length 6 uses two mask characters, length 10 six. For a length of 4 or less the
    // lead is empty, which counts as all "X", so the loop and its cast of the length are not
    // reached.
    const std::size_t positions = static_cast<std::size_t>(std::max(0, sel.accountLength - 4));
    const std::string_view lead = std::string_view(sel.mask).substr(0, std::min(positions, sel.mask.size()));
    if (!std::all_of(lead.begin(), lead.end(), isX)) {
      for (std::size_t p = 5; p <= static_cast<std::size_t>(sel.accountLength); ++p) {
        // Mask index 0 stands for account position 5: with mask "1X", account "518012" passes
        // because its fifth character is "1", and the sixth is not compared. A mask shorter than
        // the account leaves the remaining positions free.
        const std::size_t m = p - 5;
        if (m >= sel.mask.size() || isX(sel.mask[m])) continue;
        const char a = p - 1 < account.size() ? account[p - 1] : ' ';
        if (a != sel.mask[m]) return false;
      }
    }
  }
  return true;
}

// The account is handed over as the raw field because chartRowPasses counts positions from its
// first character; a trim on the left would shift the mask.
db::Predicate chartPredicate(const ChartSelection& sel, const db::Structure& rozvrh) {
  const int fAccount = rozvrh.require("ucet"), fKind = rozvrh.require("druh"), fTax = rozvrh.require("vyslrozv");
  return [sel, fAccount, fKind, fTax](const db::Row& r) {
    return chartRowPasses(sel, r.raw(fAccount), r.raw(fKind), r.raw(fTax));
  };
}

int accountLength(int qmain) { return qmain == kCustomerTelvac ? 10 : 6; }

ChartSelection readProfitLossChartSelection(const SharedValues& v, int qmain) {
  ChartSelection sel;
  const int part = static_cast<int>(v.number("qrozd").toInt64().value_or(1));
  // Any number outside 1 to 4 becomes Total, so All cannot be reached from the form's value.
  sel.part = part >= 1 && part <= 4 ? static_cast<ResultPart>(part) : ResultPart::Total;
  sel.intraCompany = v.logical("qvysvnitr");
  sel.taxOnly = v.logical("dano");
  sel.analytic = v.logical("anal");
  sel.mask = v.text("analuc");
  sel.accountLength = accountLength(qmain);
  return sel;
}

std::string allPositionsMask(int accountFieldWidth) {
  // Width 10 gives six "X", width 6 gives "XX"; a width of 4 or less gives an empty mask, the max
  // keeping the count from going negative before the cast.
  return std::string(static_cast<std::size_t>(std::max(0, accountFieldWidth - 4)), 'X');
}

std::string centreFilterOf(std::string_view typed) {
  return typed.find('*') != std::string_view::npos ? std::string(typed) : std::string(" ");
}

// Reads the form's `q` values and must run before readJournalSelection and
// readProfitLossChartSelection, which take `oddo`, `dat`, `qstredi`, `qstrefil`, `dano`, `anal`
// and `analuc` as left here.
void applyProfitLossConditions(SharedValues& v, std::string_view centreName) {
  const bool en = english(v, "qjazyk") == "E";
  const bool toDate = v.number("qoddo") == Decimal(1);
  v.set("oddo", !toDate);
  if (toDate) {
    v.set("dat", v.date("datdo"));
    v.set("qnadp", (en ? "Till the date" : "K datumu: ") + v.date("datdo").format());
  } else {
    v.set("qnadp", en ? "From the date:" + v.date("datod").format() + " till the data:" + v.date("datdo").format()
                      : "Od datumu: " + v.date("datod").format() + " k datumu: " + v.date("datdo").format());
  }
  v.set("nenulo", v.number("qnenulo") == Decimal(1));
  // Opposite sense to the line above: `nenulo` is set by choice 1, `dano` by every choice except
  // 1.
  v.set("dano", v.number("qdano") != Decimal(1));

  const std::string mask = v.text("qanaluc");
  // The mask alone can switch the analytic condition on: "1X" with listing 2 gives `anal` true and
  // `qsyn` 3. Listing 1 forces it on even for "XX" and leaves `qsyn` as it was.
  bool analytic = !mask.empty() && !std::all_of(mask.begin(), mask.end(), isX);
  const int listing = static_cast<int>(v.number("qanal").toInt64().value_or(1));
  if (listing == 1) analytic = true;
  if (listing == 2) v.set("qsyn", 3);
  if (listing == 3) v.set("qsyn", 2);
  v.set("anal", analytic);
  v.set("centralni", v.logical("qcentralni"));
  v.set("analuc", mask);
  v.set("qstredi", v.text("qstre"));

  const std::string centre(text::trim(v.text("qstre")));
  // centreFilterOf leaves one blank when there is no mask, hence the trim. Under a mask the
  // caption carries no centre name, since several centres may be meant.
  if (!text::trim(v.text("qstrefil")).empty()) {
    v.set("qstredinaz", (en ? "Centers:   " : "Střediska: ") + centre);
  } else {
    v.set("qstrefil", std::string(" "));
    v.set("qstredinaz", (en ? "Center:    " : "Středisko: ") + centre + " " + std::string(text::trim(centreName)));
  }
  // Has to follow the captions above, which it clears when no single centre or mask text is left
  // to name.
  if (v.logical("qvysneozn") || centre.empty()) v.set("qstredinaz", std::string());

  const bool maskShown = mask.size() < 2 || !(isX(mask[0]) && isX(mask[1]));
  v.set("qanalucnaz", maskShown ? (en ? "Analytiks: " : "Analytika: ") + mask : std::string());
}

// Sets no text condition, so a `qtext` left by another output does not narrow the balance sheet.
JournalSelection readBalanceJournalSelection(const SharedValues& v, Date today) {
  JournalSelection sel;
  const std::string centre(text::trim(v.text("qstredi")));
  if (!centre.empty()) {
    sel.centreMode = JournalSelection::Centre::Prefix;
    sel.centre = centre;
  }
  sel.period = v.logical("oddo");
  sel.from = v.date("datod");
  sel.to = sel.period ? v.date("datdo") : v.date("dat");
  // Only an end equal to today lifts the limit; any other to-date stays a real upper bound, and a
  // period keeps both of its ends.
  sel.noDateLimit = !sel.period && sel.to == today;
  return sel;
}

void applyBalanceConditions(SharedValues& v, std::string_view typedCentre, std::string_view centreName) {
  const bool en = english(v, "qjazyk") == "E";
  const bool toDate = v.number("qoddo") == Decimal(1);
  v.set("oddo", !toDate);
  if (toDate) {
    v.set("dat", v.date("datdo"));
    v.set("qnadp", (en ? "Till the date: " : "K datumu: ") + v.date("datdo").format());
  } else {
    v.set("qnadp", en ? "From the date:" + v.date("datod").format() + " till the date:" + v.date("datdo").format()
                      : "Od datumu: " + v.date("datod").format() + " k datumu: " + v.date("datdo").format());
  }
  v.set("nenulo", v.number("qnenulo") == Decimal(1));
  // Unlike profit and loss, the mask has no say here: `anal` ends true only for listing 1,
  // whatever `analuc` holds.
  v.set("anal", false);
  const int listing = static_cast<int>(v.number("qanal").toInt64().value_or(1));
  if (listing == 1) v.set("anal", true);
  if (listing == 2) v.set("qsyn", 3);
  if (listing == 3) v.set("qsyn", 2);
  v.set("centralni", v.logical("qcentralni"));
  v.set("analuc", v.text("qanaluc"));

  const std::string label = en ? "Centre: " : "Středisko: ";
  const std::string name(text::trim(centreName));
  const std::size_t star = typedCentre.find('*');
  // "12*" stores "12" in `qstredi` and shows "12*" with the name. A lone "*" stores an empty
  // centre, which readBalanceJournalSelection takes as every centre.
  if (star != std::string_view::npos) {
    const std::string lead(typedCentre.substr(0, star));
    v.set("qstredi", lead);
    v.set("qstredinaz", label + std::string(text::trim(lead)) + "* " + name);
  } else {
    const std::string centre(text::trim(typedCentre));
    v.set("qstredi", centre);
    v.set("qstredinaz", centre.empty() ? std::string() : label + centre + " " + name);
  }
}

void setProfitLossHeadings(SharedValues& v) {
  const bool en = english(v, "qjazyk") == "E";
  // Numbers parts the same way as readProfitLossChartSelection, including the fall back to the
  // total, so heading and rows agree.
  switch (static_cast<int>(v.number("qrozd").toInt64().value_or(1))) {
    case 2: v.set("hlavicka", en ? "OPERATING ECONOMIC RESULT" : "PROVOZNÍ  HOSPODÁŘSKÝ  VÝSLEDEK"); break;
    case 3:
      v.set("hlavicka",
            en ? " FINANCIAL OPERATING RESULTS " : "HOSPODÁŘSKÝ  VÝSLEDEK  Z  FINANČNÍCH  OPERACÍ");
      break;
    case 4:
      v.set("hlavicka", en ? " SPECIAL OPERATING RESULTS " : "HOSPODÁŘSKÝ  VÝSLEDEK  Z  MIMOŘÁDNÝCH  OPERACÍ");
      break;
    default:
      v.set("hlavicka", en ? "TOTAL ECONOMIC RESULT" : "CELKOVÝ  HOSPODÁŘSKÝ  VÝSLEDEK");
      v.set("hlavicka1", en ? " DETAIL OF ACCOUNTS " : " DETAIL ZVOLENÝCH ÚČTŮ ");
      break;
  }
}

std::string bookPeriodHeading(const SharedValues& v) {
  const bool en = english(v, "qmutace") == "E";
  const Date from = v.date("datod"), to = v.date("datdo");
  if (from.isEmpty()) return (en ? "To date : " : "K datumu: ") + to.format();
  return (en ? "From date: " : "Od datumu: ") + from.format() + (en ? " till date: " : " k datumu: ") + to.format();
}

// An empty date on either side is no error, and equal dates make a valid period of one day.
bool startAfterEnd(const SharedValues& v) {
  const Date from = v.date("datod"), to = v.date("datdo");
  return !from.isEmpty() && !to.isEmpty() && from > to;
}

}  // namespace obr::outputs
