#include "runtime/db/image_writer.h"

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

void ImageWriter::finish() {
  if (images_.empty()) return;
  t_.appendImages(images_);
  images_.clear();
}

}  // namespace obr::db
