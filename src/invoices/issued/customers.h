#pragma once
// The customer editions whose installations the issued-invoice book and the
// issuing form treat apart, compared with the installation's customer number
// `qmain` (data::customerNumber). Each number is defined here once, so any
// file of the issued side may include the headers that use them together.

namespace obr::invoices {

inline constexpr int kCustomerWithJobInBook = 3;  // the book row keeps the document's job
inline constexpr int kCustomerIvb = 14;           // the spreadsheet export of the book
inline constexpr int kCustomerLomdar = 91;        // internal invoices of blocks "V", "S", "VS"; foreign split
inline constexpr int kCustomerVorn = 99;          // the maker: "Oprava" in the form, its advance invoices
inline constexpr int kCustomerZitar = 199;        // "Kopie z vybrané", the invoice text import
inline constexpr int kCustomerKestap = 296;       // the dealer-system import
inline constexpr int kCustomerDravoten = 316;     // the cover sheet of several invoices
inline constexpr int kCustomerKruv = 368;         // a correction stores the file only under "QJENSFA"

}  // namespace obr::invoices
