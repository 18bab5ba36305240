#pragma once
// Settings that an object keeps between runs (a download client's proxy,
// say), in the per-object settings table `objsave`: one row per saved
// property, keyed by the object's class name.
//
// An object of the program does not carry its properties at run time the
// way the table's rows need, so the object is described to these
// functions: its class name, the names of the properties to keep, and a map
// of its properties (owned by the caller) whose values' kinds are the
// properties' types.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/db/structure.h"
#include "runtime/db/value.h"
#include "runtime/session.h"

namespace obr {

// Property names are compared without regard to case.
struct NoCaseLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};
using ObjectProperties = std::map<std::string, Value, NoCaseLess>;

struct SettingsObject {
  std::string className;                // the rows' `identifier`
  std::vector<std::string> varsToSave;  // the properties kept in `objsave`
  ObjectProperties& properties;         // the object's properties, filled by LoadObjVars
};

inline constexpr std::string_view kObjsaveAlias = "objsave";

// The layout of `objsave`: `identifier` C(60) the class name, `identtyp`
// C(1) the kind of identifier ("C" a class), `property` C(60) the property,
// `typ` C(1) its type (C text, N number, D date, T date-time, L logical),
// `content` M the value as text (numbers with a point, dates dd.mm.yyyy,
// date-times dd.mm.yyyy hh:mm:ss, logicals T or F), `precision` N(2) the
// decimals of a number.
std::vector<db::FieldDef> objsaveFields();

// The type letter of a property's value ("" for no value).
std::string typeLetter(const Value& v);

// Reads the rows of `objsave` whose identifier is the object's class name
// and whose identtyp is `identtyp` (both trimmed, case ignored) and assigns
// each property named in varsToSave that the object has, when the row's
// `typ` is the property's type and its content reads as that type (numbers
// rounded to `precision` places). Rows that assigned nothing (another type,
// a property no longer saved, unreadable content, a second row of one
// property) are deleted. False, doing nothing, when `objsave` is not open.
bool LoadObjVars(Session& s, SettingsObject& object, std::string_view identtyp = "C");

}  // namespace obr
