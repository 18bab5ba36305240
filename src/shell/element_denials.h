#pragma once
// Element security: the catalogue of screen elements that may be denied
// (SECUR: task, element, description) and the denials (DENY: login, task,
// firm folder, element, how), both in the installation root. A denial with
// a blank firm folder holds in every folder of the task.
//
// `createzakaz` gathers the denials of a user, task and firm folder into
// the cursor ZAKAZ (element, how) and into the session's denied elements,
// which every form applies when it starts; the shell runs it at login and
// at every change of firm. The tables are changed only by administrators
// and under their file lock.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/structure.h"
#include "runtime/element_security.h"
#include "runtime/session.h"

namespace obr::shell {

inline constexpr std::string_view kZakazAlias = "ZAKAZ";

// The fields of ZAKAZ: `element` C(120), `zpusob` C(1) ("S" hidden, "Z"
// disabled).
const std::vector<db::FieldDef>& zakazFields();

// "S" for Hide, "Z" for Disable, and back (anything but "Z" hides).
std::string denialCode(Denial how);
Denial denialOf(std::string_view code);

// Builds ZAKAZ anew (any earlier cursor of that name goes) and fills the
// session's denied elements from it. Returns how many elements are denied.
// The selected table stays selected.
std::size_t createzakaz(Session& s, std::string_view login, std::string_view task, std::string_view firmFolder);
// For the session's own user, task and firm folder (`qloginjm`, `qpuloha`,
// `qdirfir`).
std::size_t createzakaz(Session& s);

struct SecuredElement {
  std::string task;
  std::string element;
  std::string description;
};

// The catalogue of a task, in the catalogue's order.
std::vector<SecuredElement> securedElements(Session& s, std::string_view task);

// Administrator actions; each returns empty on success, else the reason.
// An element must be catalogued for its task before it can be denied.
std::string addSecuredElement(Session& s, const SecuredElement& e);
// Removes the element from the catalogue together with its denials.
std::string removeSecuredElement(Session& s, std::string_view task, std::string_view element);
// Denies the element to the user in the firm folder (blank: every folder),
// replacing an earlier denial of the same user, task, folder and element.
std::string denyElement(Session& s, std::string_view login, std::string_view task, std::string_view firmFolder,
                        std::string_view element, Denial how);
std::string allowElement(Session& s, std::string_view login, std::string_view task, std::string_view firmFolder,
                         std::string_view element);

}  // namespace obr::shell
