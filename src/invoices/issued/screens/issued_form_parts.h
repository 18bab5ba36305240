#pragma once
// What the files of the issued-document forms (issued_form.cpp,
// recording_form.cpp, correction_form.cpp) share besides IssuedForm: the
// VAT bands in the forms' order with their fields and captions, and the
// journal part's values a screen opened from a form must not change.
// Nothing outside those forms uses them.

#include <QString>
#include <string>
#include <string_view>

#include "invoices/issued/screens/recording_form.h"
#include "runtime/text.h"

namespace obr::invoices::issued::ui::formparts {

inline QString q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string trimmed(std::string_view s) { return std::string(text::trim(s)); }

inline const IssuedBand kBands[] = {IssuedBand::Basic, IssuedBand::Reduced, IssuedBand::SecondReduced};
inline const char* const kGrossNames[] = {"txtCelkem23", "txtCelkem5", "txtCelkemN"};
inline const char* const kBandCaptions[] = {"qnazsazbyz", "qnazsazbys", "qnazsazbyn"};

inline bool secondReducedUsed(const SharedValues& v) { return v.number("QsazbaN") != Decimal(99); }

// The journal part's values that a screen opened from the form must not change.
inline const char* const kPendingPosting[] = {"Qmd",    "Qdal",     "Qgmd",     "Qgdal", "Qdruhdokl", "Qcisdokl", "ZDATUM",
                                              "Qucel",  "Qucel1",   "Qzakazka", "qblok", "Qstre",     "Qnenulo",  "Qpracuc"};

}  // namespace obr::invoices::issued::ui::formparts
