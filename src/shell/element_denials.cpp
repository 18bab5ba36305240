/*
 * Matches each screen element against the denials stored in DENY and edits both DENY and its
 * catalogue SECUR. Reading runs from DENY through `createzakaz` into the session's denied
 * elements, and from these into the cursor ZAKAZ. Editing functions check for an administrator
 * first, then change rows inside `lockedChange`, where an empty string means success and any other
 * text is the refusal. They touch only the tables, so a session sees a changed denial after its
 * next `createzakaz`. Logins, tasks, elements and folders are compared through `norm` and
 * `folderKey`, so letter case and padding don't matter.
 */
#include "shell/element_denials.h"

#include "runtime/db/workspace.h"
#include "runtime/text.h"
#include "shell/administration.h"
#include "shell/installation_tables.h"
#include "shell/locked_change.h"

namespace obr::shell {

namespace {

// Used on both sides of each comparison, because stored texts may be padded or typed in another
// case: " faktury " and "FAKTURY" meet as one key.
std::string norm(std::string_view s) { return text::upper(text::trim(s)); }

// The firm folder as DENY keeps it: the folder's own name ("P1"), whatever
// form the caller has it in ("P1", "p1/", "\P1\").
std::string folderKey(std::string_view folder) {
  // Trailing separators must go before the cut. Otherwise "P1/" would be cut after its last slash
  // and give an empty key, which in DENY means every folder. Traced: "\P1\" becomes "\P1", the cut
  // at 0 leaves "P1". A blank text or a bare "/" gives the empty key.
  std::string f(text::trim(folder));
  while (!f.empty() && (f.back() == '/' || f.back() == '\\')) f.pop_back();
  std::size_t cut = f.find_last_of("/\\");
  if (cut != std::string::npos) f = f.substr(cut + 1);
  return text::upper(f);
}

// Moves `t` to the row whose four keys all match and tells whether there is one. A blank folder
// matches only a row with a blank folder, so a denial for every folder and one for "P1" are two
// separate rows.
bool locateDenial(db::Table& t, std::string_view login, std::string_view task, std::string_view folder,
                  std::string_view element) {
  const int fl = t.field("jmeno"), ft = t.field("uloha"), ff = t.field("adresar"), fe = t.field("element");
  const std::string l = norm(login), k = norm(task), f = folderKey(folder), e = norm(element);
  return t.locate([&](const db::Row& r) {
    return norm(r.text(fl)) == l && norm(r.text(ft)) == k && folderKey(r.text(ff)) == f && norm(r.text(fe)) == e;
  });
}

// Moves `t` to the catalogue row of the element within its task; the same element name under
// another task is a different entry.
bool locateElement(db::Table& t, std::string_view task, std::string_view element) {
  const int ft = t.field("uloha"), fe = t.field("element");
  const std::string k = norm(task), e = norm(element);
  return t.locate([&](const db::Row& r) { return norm(r.text(ft)) == k && norm(r.text(fe)) == e; });
}

// Keeps the table a screen has made current across the shell's work.
class KeepSelection {
 public:
  // Holds the alias and not the table pointer, since the selected table may be closed before the
  // destructor runs, as `createzakaz` does with ZAKAZ. Create it before opening or selecting
  // anything, or it remembers the wrong table.
  explicit KeepSelection(Session& s) : s_(s) {
    if (db::Table* t = s.data().selected()) alias_ = t->alias();
  }
  ~KeepSelection() {
    if (s_.data().isOpen(alias_) || alias_.empty()) s_.data().select(alias_);
  }
  // A copy would select the table a second time when it is destroyed.
  KeepSelection(const KeepSelection&) = delete;
  KeepSelection& operator=(const KeepSelection&) = delete;

 private:
  Session& s_;
  std::string alias_;
};

}  // namespace

const std::vector<db::FieldDef>& zakazFields() {
  static const std::vector<db::FieldDef> f = {{"element", db::FieldType::Character, 120},
                                              {"zpusob", db::FieldType::Character, 1}};
  return f;
}

std::string denialCode(Denial how) { return how == Denial::Disable ? "Z" : "S"; }
// Blank or unknown codes fall on the stricter side and hide the element; " z " still reads as
// Disable.
Denial denialOf(std::string_view code) { return norm(code) == "Z" ? Denial::Disable : Denial::Hide; }

std::size_t createzakaz(Session& s, std::string_view login, std::string_view task, std::string_view firmFolder) {
  KeepSelection keep(s);
  db::Table& deny = rootTable(s, "DENY");
  deny.refresh();
  s.data().close(kZakazAlias);
  db::Table& zakaz = s.data().cursor(std::string(kZakazAlias), zakazFields());
  // Cleared even when the login turns out blank, so denials of an earlier user or firm can't carry
  // over; the result is then an empty ZAKAZ and 0.
  s.denied().clear();

  const std::string l = norm(login), k = norm(task), f = folderKey(firmFolder);
  const int fl = deny.field("jmeno"), ft = deny.field("uloha"), ff = deny.field("adresar"),
            fe = deny.field("element"), fz = deny.field("zpusob");
  if (!l.empty()) {
    deny.scan([&](db::Table& t) {
      db::Row r = t.row();
      if (norm(r.text(fl)) != l || norm(r.text(ft)) != k) return;
      const std::string folder = folderKey(r.text(ff));
      // A row with a blank folder holds everywhere, another row only for its own folder. With no
      // firm folder given, `f` is empty and just the blank-folder rows apply.
      if (!folder.empty() && folder != f) return;
      const std::string element(text::trim(r.text(fe)));
      if (element.empty()) return;
      const Denial how = denialOf(r.text(fz));
      // A denial of one element both for every folder and for this one:
      // disabling gives way to hiding, the stricter of the two.
      if (const Denial* before = s.denied().find(element); before && *before == Denial::Hide) return;
      s.denied().deny(element, how);
    });
  }
  // ZAKAZ is written from the merged set and not from DENY, so an element denied by two rows
  // appears once, with the way that won.
  for (const std::string& element : s.denied().elements()) {
    zakaz.appendBlank();
    zakaz.set("element", element);
    zakaz.set("zpusob", denialCode(*s.denied().find(element)));
  }
  zakaz.goTop();
  return s.denied().elements().size();
}

std::size_t createzakaz(Session& s) {
  return createzakaz(s, s.values().text("qloginjm"), s.task(), s.values().text("qdirfir"));
}

std::vector<SecuredElement> securedElements(Session& s, std::string_view task) {
  db::Table& t = rootTable(s, "SECUR");
  t.refresh();
  std::vector<SecuredElement> out;
  const std::string k = norm(task);
  t.scan([&](db::Table& r) {
    if (norm(r.text("uloha")) != k) return;
    out.push_back({std::string(text::trim(r.text("uloha"))), std::string(text::trim(r.text("element"))),
                   std::string(text::trim(r.text("popis")))});
  });
  return out;
}

// Adding an element that is already catalogued only replaces its description. The lookup runs
// inside the lock, so no second row for the same task and element can slip in between the search
// and the append.
std::string addSecuredElement(Session& s, const SecuredElement& e) {
  if (!isAdministrator(s)) return kNotAdministrator;
  if (text::trim(e.element).empty()) return "Chybí jméno prvku";
  if (text::trim(e.task).empty()) return "Chybí úloha";
  KeepSelection keep(s);
  db::Table& t = rootTable(s, "SECUR");
  return lockedChange(t, [&]() -> std::string {
    if (!locateElement(t, e.task, e.element)) {
      t.appendBlank();
      t.set("uloha", norm(e.task));
      t.set("element", std::string(text::trim(e.element)));
    }
    t.set("popis", e.description);
    return {};
  });
}

// Deletes the element's denials for every login and folder. The two tables are locked one after
// the other: when the catalogue step is refused, the denials are already gone while the entry
// stays, and the call can be repeated.
std::string removeSecuredElement(Session& s, std::string_view task, std::string_view element) {
  if (!isAdministrator(s)) return kNotAdministrator;
  KeepSelection keep(s);
  db::Table& secur = rootTable(s, "SECUR");
  db::Table& deny = rootTable(s, "DENY");
  // The denials go first: an element left denied without its catalogue
  // entry could no longer be allowed from the editor.
  std::string e = lockedChange(deny, [&]() -> std::string {
    const int ft = deny.field("uloha"), fe = deny.field("element");
    const std::string k = norm(task), el = norm(element);
    deny.scan([&](db::Table& r) {
      if (norm(r.row().text(ft)) == k && norm(r.row().text(fe)) == el) r.deleteRow();
    });
    return {};
  });
  if (!e.empty()) return e;
  return lockedChange(secur, [&]() -> std::string {
    if (!locateElement(secur, task, element)) return "Prvek " + std::string(text::trim(element)) + " není v katalogu";
    secur.deleteRow();
    return {};
  });
}

std::string denyElement(Session& s, std::string_view login, std::string_view task, std::string_view firmFolder,
                        std::string_view element, Denial how) {
  if (!isAdministrator(s)) return kNotAdministrator;
  if (text::trim(login).empty()) return "Chybí přihlašovací jméno";
  KeepSelection keep(s);
  db::Table& secur = rootTable(s, "SECUR");
  secur.refresh();
  // The lookup also keeps blank or mistyped element names out of DENY, as long as the catalogue
  // has no such entry.
  if (!locateElement(secur, task, element))
    return "Prvek " + std::string(text::trim(element)) + " není v katalogu úlohy " + norm(task);
  db::Table& deny = rootTable(s, "DENY");
  return lockedChange(deny, [&]() -> std::string {
    if (!locateDenial(deny, login, task, firmFolder, element)) {
      deny.appendBlank();
      deny.set("jmeno", std::string(text::trim(login)));
      deny.set("uloha", norm(task));
      deny.set("adresar", folderKey(firmFolder));
      deny.set("element", std::string(text::trim(element)));
    }
    // Set for new and found rows alike, so denying again with another `how` turns "Z" into "S" in
    // place instead of adding a row.
    deny.set("zpusob", denialCode(how));
    return {};
  });
}

std::string allowElement(Session& s, std::string_view login, std::string_view task, std::string_view firmFolder,
                         std::string_view element) {
  if (!isAdministrator(s)) return kNotAdministrator;
  KeepSelection keep(s);
  db::Table& deny = rootTable(s, "DENY");
  return lockedChange(deny, [&]() -> std::string {
    // Nothing to remove counts as success. Only the row of exactly this folder goes: allowing an
    // element in "P1" leaves a denial with a blank folder in force there.
    if (!locateDenial(deny, login, task, firmFolder, element)) return {};
    deny.deleteRow();
    return {};
  });
}

}  // namespace obr::shell
