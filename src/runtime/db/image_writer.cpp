/*
 * Gathers new rows as raw record images in one byte string: add() puts a blank record at its end,
 * the setters encode fields into that last record, and finish() hands the string to the table and
 * empties it. After finish() a setter throws until add() starts another row. Rows still waiting at
 * the end are stored by calling finish().
 */
#include "runtime/db/image_writer.h"

#include <algorithm>
#include <cstring>

#include "runtime/db/dbf_format.h"
#include "runtime/text.h"

namespace obr::db {

ImageWriter::ImageWriter(Table& t, std::size_t batch)
    : t_(t), batch_(batch == 0 ? 1 : batch), blank_(blankRecord(t.structure())) {
  images_.reserve(batch_ * blank_.size());
}

void ImageWriter::add() {
  if (images_.size() >= batch_ * blank_.size()) finish();
  images_ += blank_;
  ++rows_;
}

void ImageWriter::set(int field, const Value& v) {
  if (images_.empty()) throw DbError(ErrorKind::Usage, t_.fileName(), "Věta nebyla založena");
  const Field& f = t_.structure().field(field);
  encodeField(f, v, images_.data() + (images_.size() - blank_.size()), t_.storage().codePage(), t_.fileName());
}

void ImageWriter::setText(int field, std::string_view utf8) {
  set(field, Value(text::left(utf8, static_cast<std::size_t>(t_.structure().field(field).width))));
}

void ImageWriter::setString(int field, std::string_view utf8) {
  const Field& f = t_.structure().field(field);
  bool plain = f.type == FieldType::Character && !images_.empty();
  // One byte of 0x80 or more sends the whole text through set(), since UTF-8 and code page bytes
  // differ there.
  for (std::size_t i = 0; plain && i < utf8.size(); ++i) plain = static_cast<unsigned char>(utf8[i]) < 0x80;
  if (!plain) {
    set(field, Value(std::string(utf8)));
    return;
  }
  char* p = images_.data() + (images_.size() - blank_.size()) + f.offset;
  const auto width = static_cast<std::size_t>(f.width);
  const std::size_t n = std::min(utf8.size(), width);
  std::memcpy(p, utf8.data(), n);
  std::memset(p + n, ' ', width - n);
}

void ImageWriter::finish() {
  if (images_.empty()) return;
  t_.appendImages(images_);
  images_.clear();
}

}  // namespace obr::db
